#pragma once

#include <functional>
#include <string>

namespace corvane::fs {

enum class synced_write_result { done, open_failed, write_failed };

// The points of replacing a file through a synced fresh copy, in their order: the copy
// opened, half of it written, synced, closed; the old backup removed; the copy about to be
// renamed over the file, and renamed.
enum class file_step { opened, half_written, synced, closed, backup_removed, renaming, renamed };

// Called at each point a writer reaches; false fails the step there as the system would
// (the rename is failed before it is done). Lets tests stop or fail a write part-way.
using file_step_hook = std::function<bool(file_step)>;

// Whether a writer goes on past the step: always without a hook.
inline bool step_reached(const file_step_hook& hook, file_step step) {
    return !hook || hook(step);
}

// Writes data as the whole content of a fresh native file and syncs it to disk; a file
// that could not be written whole is deleted. Logs nothing: the caller says what failed.
synced_write_result write_synced_file(const std::string& file, const std::string& data,
                                      const file_step_hook& hook = nullptr);

// Gives the file a second name as its backup, replacing any older backup, or copies it
// where the file system has no links. Throws boost::filesystem::filesystem_error.
void back_up_file(const std::string& file, const std::string& backup, const file_step_hook& hook = nullptr);

// Makes a finished move into the native folder survive a crash; a folder that cannot be
// synced only loses that.
void sync_folder(const std::string& folder);

} // namespace corvane::fs
