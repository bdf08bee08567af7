#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace corvane::fs {

enum class synced_write_result { done, open_failed, write_failed };

// The points of replacing a file through a synced fresh copy, in their order: the copy
// opened, half of it written, synced, closed; a copy of the old file written beside its
// backup, then renamed over the backup; the new copy about to be renamed over the file,
// and renamed.
enum class file_step { opened, half_written, synced, closed, backup_written, backup_replaced, renaming, renamed };

// Called at each point a writer reaches; false fails the step there as the system would
// (a rename is failed before it is done). Lets tests stop or fail a write part-way.
using file_step_hook = std::function<bool(file_step)>;

// Whether a writer goes on past the step: always without a hook.
inline bool step_reached(const file_step_hook& hook, file_step step) {
    return !hook || hook(step);
}

// Opens a regular native file for reading without waiting, should the name be a pipe or a
// device: its descriptor, or -1 with errno set (EISDIR for a folder, EINVAL for anything
// else that is no regular file).
int open_regular_file(const std::string& file);
// Reads a whole regular native file into out: 0, or the error number of what failed
// (ENOENT when there is no file, EISDIR for a folder); out changes only when it was read.
int read_native_file(const std::string& file, std::string& out);
// Reads the next size bytes of an open file into out: 0, or the error number of what failed
// (EIO when the file ends first); out changes only when they were read.
int read_exactly(int fd, std::string& out, std::size_t size);

// Writes data through an open descriptor from its start, syncs it to disk and closes it,
// at the steps opened to closed. The caller removes a file that was not written whole.
synced_write_result write_and_close(int fd, const std::string& data, const file_step_hook& hook = nullptr);

// Writes data as the whole content of a fresh native file and syncs it to disk; a file
// that could not be written whole is deleted. Logs nothing: the caller says what failed.
synced_write_result write_synced_file(const std::string& file, const std::string& data,
                                      const file_step_hook& hook = nullptr);

// Makes data the backup's content: written to a fresh file beside it and renamed over it,
// so the old backup stays whole until the new one has replaced it. Throws
// boost::filesystem::filesystem_error.
void write_backup(const std::string& backup, const std::string& data, const file_step_hook& hook = nullptr);
// Backs a file up as above with a copy of its bytes; a file that cannot be read keeps the
// old backup. Throws boost::filesystem::filesystem_error.
void back_up_file(const std::string& file, const std::string& backup, const file_step_hook& hook = nullptr);

// Makes a finished move into the native folder survive a crash; a folder that cannot be
// synced only loses that.
void sync_folder(const std::string& folder);

} // namespace corvane::fs
