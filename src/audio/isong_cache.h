#pragma once

#include "audio/clip.h"
#include "util/fs/path.h"
#include "util/qstring.h"

#include <boost/unordered_map.hpp>

namespace corvane::audio {

// Scripted songs by name: each one the folder of that name below one folder, read once
// and kept.
class isong_cache {
public:
    explicit isong_cache(fs::path folder);

    // A song that fails to read throws and leaves nothing cached, so the next request
    // tries again.
    clip_ptr get_clip(qstring name);

private:
    fs::path folder_;
    boost::unordered_map<qstring, clip_ptr> songs_;
};

} // namespace corvane::audio
