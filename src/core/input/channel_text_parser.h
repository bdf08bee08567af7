#pragma once

#include <optional>
#include <string>

namespace corvane {

class raw_input_channel;

// The grammars of the channel texts that need no key-name tables: joystick and mouse
// channels, and the signed 32-bit decimal numbers of numeric scancode names. Each reads
// the whole text or nothing; nothing is skipped and literals are case-sensitive.
class channel_text_parser {
public:
    channel_text_parser() = delete;

    // "joy<n>.a<n>[+|-][s]", "joy<n>.h<n>.<n>", "joy<n>.b<n>" or "mouse.b<n>".
    static std::optional<raw_input_channel> parse_device_channel(const std::string& text);

    // An optional sign and one or more digits whose value fits a signed 32-bit integer.
    static std::optional<int> parse_int32(const std::string& text);
};

} // namespace corvane
