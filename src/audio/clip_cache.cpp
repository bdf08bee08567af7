/*
 * Loads clips by name from one folder and keeps them in a map, optionally wrapping each in a
 * sample clip that decodes it whole.
 */
#include "audio/clip_cache.h"

#include "audio/loader.h"
#include "audio/sample_clip.h"

#include <utility>

namespace corvane::audio {

namespace {

qstring loader_type(const qstring& type) {
    return type.str() == "it" ? qstring("module") : type;
}

} // namespace

clip_cache::clip_cache(fs::path folder, qstring type, bool decode)
    : folder_(std::move(folder)), suffix_(qstring(".") + type), type_(loader_type(type)), decode_(decode) {}

clip_ptr clip_cache::get_clip(qstring name) {
    // operator[] inserts an empty entry first. If loading throws, that empty entry fails the test
    // above, so the next request loads again.
    clip_ptr& entry = clips_[name];
    if (entry)
        return entry;
    clip_ptr loaded = load_clip((folder_ / (name.str() + suffix_.str())).read(), type_);
    // A clip that is already a sample clip is not wrapped a second time.
    if (decode_ && loaded && !dynamic_cast<const sample_clip*>(loaded.get()))
        loaded = new sample_clip(loaded);
    entry = loaded;
    return entry;
}

} // namespace corvane::audio
