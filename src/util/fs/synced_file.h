#pragma once

#include <string>

namespace corvane::fs {

enum class synced_write_result { done, open_failed, write_failed };

// Writes data as the whole content of a fresh native file and syncs it to disk; a file
// that could not be written whole is deleted. Logs nothing: the caller says what failed.
synced_write_result write_synced_file(const std::string& file, const std::string& data);

// Gives the file a second name as its backup, replacing any older backup, or copies it
// where the file system has no links. Throws boost::filesystem::filesystem_error.
void back_up_file(const std::string& file, const std::string& backup);

// Makes a finished move into the native folder survive a crash; a folder that cannot be
// synced only loses that.
void sync_folder(const std::string& folder);

} // namespace corvane::fs
