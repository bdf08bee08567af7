#pragma once

#include <string>

namespace corvane::fs {

enum class synced_write_result { done, open_failed, write_failed };

// Writes data as the whole content of a fresh native file and syncs it to disk; a file
// that could not be written whole is deleted. Logs nothing: the caller says what failed.
synced_write_result write_synced_file(const std::string& file, const std::string& data);

// Makes a finished move into the native folder survive a crash; a folder that cannot be
// synced only loses that.
void sync_folder(const std::string& folder);

} // namespace corvane::fs
