/*
 * Caches scripted songs by name. A miss loads the folder of that name below the root through
 * load_isong and stores the result; a throw stores nothing.
 */
#include "audio/isong_cache.h"

#include "audio/isong_reader.h"

#include <utility>

namespace corvane::audio {

isong_cache::isong_cache(fs::path folder) : folder_(std::move(folder)) {}

clip_ptr isong_cache::get_clip(qstring name) {
    const auto found = songs_.find(name);
    if (found != songs_.end())
        return found->second;
    const clip_ptr song = load_isong(folder_ / name.str());
    songs_.emplace(name, song);
    return song;
}

} // namespace corvane::audio
