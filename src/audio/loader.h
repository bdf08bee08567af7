#pragma once

#include "audio/clip.h"

#include <string>

namespace corvane::audio {

class source;

// Makes a source (owned by the caller) or a clip from file bytes by type name: "opus" or
// "module". Any other type throws data_error "Unrecognized audio type: '<type>'".
source* load(const std::string& data, const std::string& type);
clip_ptr load_clip(const std::string& data, const std::string& type);

// Copies the bytes; nothing is decoded until a source starts.
clip_ptr load_opus_clip(const std::string& data);
source* load_opus(const std::string& data);
clip_ptr load_module_clip(const std::string& data);
source* load_module(const std::string& data);

} // namespace corvane::audio
