/*
 * Turns file bytes into a playable clip or source by type name, dispatching each request to the
 * Opus or module loader. A source made directly comes from a clip created on the spot and started
 * once.
 */
#include "audio/loader.h"

#include "audio/module_clip.h"
#include "audio/opus_clip.h"
#include "util/exception.h"

namespace corvane::audio {

namespace {

// Marked noreturn so load and load_clip may end on this call without a return statement.
[[noreturn]] void unrecognized(const std::string& type) {
    BOOST_THROW_EXCEPTION(data_error("Unrecognized audio type: '" + type + "'"));
}

} // namespace

source* load(const std::string& data, const std::string& type) {
    if (type == "opus")
        return load_opus(data);
    if (type == "module")
        return load_module(data);
    unrecognized(type);
}

clip_ptr load_clip(const std::string& data, const std::string& type) {
    if (type == "opus")
        return load_opus_clip(data);
    if (type == "module")
        return load_module_clip(data);
    unrecognized(type);
}

clip_ptr load_opus_clip(const std::string& data) {
    return clip_ptr(new opus_clip(data));
}

// The source's reference keeps the clip alive.
source* load_opus(const std::string& data) {
    return load_opus_clip(data)->start();
}

clip_ptr load_module_clip(const std::string& data) {
    return clip_ptr(new module_clip(data));
}

// Starts a module source the same way as load_opus, so the source again holds the only reference
// to its clip.
source* load_module(const std::string& data) {
    return load_module_clip(data)->start();
}

} // namespace corvane::audio
