#pragma once

#include "core/sser/encodings.h"

#include <string>

namespace corvane::sser {

// Re-encodes crss bytes or JSON text element by element, every top-level element
// included, keeping key and value order as read.
std::string transcode(const std::string& data, encodings::type target);

} // namespace corvane::sser
