#pragma once

#include "audio/isong.h"

#include <string>

namespace corvane {
namespace fs {
class path;
}
class qstring;
} // namespace corvane

namespace corvane::audio {

// Reading stops with parse_error past these, so a short script cannot ask for unbounded
// memory or recursion.
constexpr std::size_t isong_max_instructions = std::size_t{1} << 20;
constexpr int isong_max_block_depth = 64;

// Reads a song script into a song that plays the given clips. The file name marks the
// tokens' positions; the folder text names the song in messages while it plays. A token
// that does not fit throws parse_error with its file, line and column; unknown
// instruction words and undefined or duplicate sections are only logged.
isong_ptr read_isong(const std::string& script, const qstring& file_name, const std::string& folder,
                     isong::clip_map clips);

// Reads the song of a folder: every "<name>.opus" in it becomes the clip name (kept
// undecoded), then "isong.txt" is read. A missing script throws file_not_found.
isong_ptr load_isong(const fs::path& folder);

} // namespace corvane::audio
