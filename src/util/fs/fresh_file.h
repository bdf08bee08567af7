#pragma once

#include "util/fs/synced_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace corvane::fs {

// A new file that will replace a target: "<target>.new.<16 hex digits>", created beside it
// under a name no other writer holds (never through a link at that name) and locked while
// the object lives, so that a cleaner tells a running writer's file from one a killed writer
// left behind. Unless renamed over the target, the file is removed when the object goes.
class fresh_file {
public:
    explicit fresh_file(std::string target);
    ~fresh_file();
    fresh_file(const fresh_file&) = delete;
    fresh_file& operator=(const fresh_file&) = delete;

    // False when no fresh file could be made; error() says why.
    bool is_open() const { return lock_fd_ >= 0; }
    const std::string& path() const { return path_; }
    const std::error_code& error() const { return error_; }

    // Writes data as the file's whole content and syncs it to disk, at the steps of the hook.
    synced_write_result write(const std::string& data, const file_step_hook& hook = nullptr);
    // Renames the file over its target in one step; false (with error()) when that fails.
    bool replace_target();

private:
    bool try_create();
    void fail();

    std::string target_;
    std::string path_;
    int lock_fd_ = -1;
    bool replaced_ = false;
    std::error_code error_;
};

// The names of fresh files: the form this version gives them, and the forms that earlier
// versions left ("<target>.new", "<target>.new.<decimal process id>"), which a player's own
// files may just as well have.
enum class fresh_form { current, older };

// The target a fresh file of that file name was made for, and the form of its name, or
// nothing when the name is no fresh file's. The current form is
// "<target>.new.<16 lowercase hex digits>".
struct fresh_file_name {
    std::string target;
    fresh_form form;
};
std::optional<fresh_file_name> fresh_file_target(const std::string& file_name);

// Removes the fresh file at path when its writer is gone (no one holds its lock); true when
// it was removed. A file whose lock cannot be tested is kept.
bool remove_if_stale(const std::string& path);

// Removes, as above, the stale fresh files in the folder (the current one when empty)
// whose target and form pass the test; nothing else there is touched.
void remove_stale_fresh_files(const std::string& folder,
                              const std::function<bool(const std::string& target, fresh_form form)>& wanted);

// The random part of fresh names when the system gives no random numbers: the clock mixed
// with a count and an address of this run, so that every call differs.
std::uint64_t clock_random();

// The source of the random part of fresh names (the system's random numbers by default);
// an empty function restores it. For tests that make names meet.
void set_fresh_name_source(std::function<std::uint64_t()> source);

} // namespace corvane::fs
