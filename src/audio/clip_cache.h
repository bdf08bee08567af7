#pragma once

#include "audio/clip.h"
#include "util/fs/path.h"
#include "util/qstring.h"

#include <boost/unordered_map.hpp>

namespace corvane::audio {

// Loads clips by name from one folder (file "<name>.<type>"), once each, and keeps them.
// Type "it" files load as modules. With decode set every clip is decoded whole into a
// sample clip, so its sources play from memory.
class clip_cache {
public:
    clip_cache(fs::path folder, qstring type, bool decode);

    // A missing file throws file_not_found; a failed load leaves nothing cached, so the
    // next request tries again.
    clip_ptr get_clip(qstring name);

private:
    fs::path folder_;
    boost::unordered_map<qstring, clip_ptr> clips_;
    qstring suffix_;
    qstring type_;
    bool decode_;
};

} // namespace corvane::audio
