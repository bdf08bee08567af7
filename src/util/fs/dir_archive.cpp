/*
 * Maps relative names to files under a native root folder. Reads happen at once. Writes are queued
 * in memory and carried out one by one by a worker thread started on demand. Reads and exists look
 * in the queue first, so queued data is seen before it reaches disk. remove, rename, the listings,
 * flush and opening over a queued name all stop the worker first. The worker empties the queue
 * before it exits, so these calls see every earlier write on disk. Every name passes check_name
 * before it touches the disk.
 */
#include "util/fs/dir_archive.h"

#include "util/exception.h"
#include "util/fs/sdl_rw_device.h"
#include "util/fs/synced_file.h"
#include "util/log.h"

#include <SDL_rwops.h>
#include <boost/exception/info.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/iostreams/stream_buffer.hpp>

#include <algorithm>
#include <istream>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

namespace corvane::fs {

namespace bfs = boost::filesystem;

namespace {

// A name must stay inside the archive's folder whatever text reached it.
bool is_contained(const std::string& name) {
    // For example, "maps/x.txt" passes, while "a/../b", "a//b" and "a/" fail on a ".." or empty
    // component.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part(name.data() + start,
                                    (end == std::string::npos ? name.size() : end) - start);
        if (part.empty() || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

void check_name(const std::string& name) {
    if (!is_contained(name))
        BOOST_THROW_EXCEPTION(error("Refused file name '" + name + "': it would leave the archive's folder.")
                              << file_name_info(name));
}

std::string strip_final_slash(const std::string& dir) {
    // "maps/" becomes "maps", so a folder name resolves through resolve like a file name.
    return !dir.empty() && dir.back() == '/' ? dir.substr(0, dir.size() - 1) : dir;
}

void list_recursive(const bfs::path& folder, const std::string& stem, const std::string& name_prefix,
                    std::vector<std::string>& out) {
    for (const bfs::directory_entry& entry : bfs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Names starting with a dot are skipped at every depth. name_prefix filters only the first
        // level, because nested calls pass "", so a matching folder is listed whole.
        if (name.front() == '.' || name.compare(0, name_prefix.size(), name_prefix) != 0)
            continue;
        if (bfs::is_directory(entry.status()))
            list_recursive(entry.path(), stem + name + "/", "", out);
        else
            out.push_back(stem + name);
    }
}

std::vector<std::string> sorted_listing(const bfs::path& folder, const std::string& stem,
                                        const std::string& name_prefix) {
    std::vector<std::string> names;
    // A missing folder gives an empty list instead of an exception from directory_iterator.
    if (!bfs::is_directory(folder))
        return names;
    list_recursive(folder, stem, name_prefix, names);
    // The names are sorted after the walk because directory order is not specified.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes data to a fresh file and syncs it to disk; on any failure the file is deleted.
bool write_synced(const bfs::path& file, const std::string& data) {
    switch (write_synced_file(file.native(), data)) {
    case synced_write_result::done:
        return true;
    case synced_write_result::open_failed:
        log_error("Failed to open file '%s' for writing.", file.native());
        return false;
    case synced_write_result::write_failed:
        // This falls through to the write-failure log below the switch.
        break;
    }
    log_error("Failed to write %s bytes to '%s'.", data.size(), file.native());
    return false;
}

} // namespace

// "/" is kept as an empty root plus a flag, so an empty root can still mean the working folder.
dir_archive::dir_archive(const std::string& root)
    : root_(root == "/" ? "" : root), is_fs_root_(root == "/") {}

dir_archive::~dir_archive() {
    // Stopping the worker lets queued writes finish before the members that work() uses are
    // destroyed.
    stop_worker_thread();
}

bfs::path dir_archive::resolve(const std::string& name) const {
    check_name(name);
    // For example, under "/" the name "etc/x" becomes "/etc/x"; under "data" or "data/" it becomes
    // "data/x".
    if (is_fs_root_)
        return bfs::path("/" + name);
    if (root_.empty())
        return bfs::path(name);
    if (root_.back() == '/')
        return bfs::path(root_ + name);
    return bfs::path(root_ + "/" + name);
}

bfs::path dir_archive::resolve_folder(const std::string& dir) const {
    const std::string name = strip_final_slash(dir);
    // An empty or "/" dir means the root folder itself: "." for the working folder.
    if (!name.empty())
        return resolve(name);
    if (is_fs_root_)
        return bfs::path("/");
    return bfs::path(root_.empty() ? "." : root_);
}

void dir_archive::read(const std::string& name, std::string& out) {
    const std::unique_ptr<std::streambuf> buf(open_streambuf(name, mode_read));
    if (!buf)
        BOOST_THROW_EXCEPTION(file_not_found(name));
    std::istream in(buf.get());
    out.clear();
    char piece[4096];
    // The file is read in 4096-byte pieces until the stream fails. gcount gives the length of the
    // last, partial piece.
    while (in) {
        in.read(piece, sizeof piece);
        out.append(piece, static_cast<std::size_t>(in.gcount()));
    }
}

void dir_archive::write(const std::string& name, const std::string& data) {
    // The name is checked now, so a bad name throws in the caller and not later in the worker.
    check_name(name);
    {
        const std::lock_guard lock(mutex_);
        // The queue can hold several entries for one name. They are written in order, so the last
        // one wins.
        queue_.emplace_back(name, data);
    }
    condition_.notify_one();
    // If no thread can be started, this call writes the whole queue before returning.
    start_worker_thread();
}

void dir_archive::remove(const std::string& name) {
    // Stopping first keeps a queued write from creating the file again after it is removed.
    stop_worker_thread();
    bfs::remove(resolve(name));
}

void dir_archive::rename(const std::string& from, const std::string& to) {
    const bfs::path source = resolve(from);
    const bfs::path target = resolve(to);
    // Both names are resolved before the wait, so a bad name throws without stopping the worker.
    stop_worker_thread();
    bfs::rename(source, target);
}

bool dir_archive::exists(const std::string& name) {
    const bfs::path file = resolve(name);
    // A queued file counts as existing before it reaches disk.
    return is_queued(name) || bfs::is_regular_file(file);
}

bool dir_archive::is_queued(const std::string& name) {
    const std::lock_guard lock(mutex_);
    return std::any_of(queue_.begin(), queue_.end(), [&](const auto& entry) { return entry.first == name; });
}

std::vector<std::string> dir_archive::list_files(const std::string& prefix) {
    const std::size_t slash = prefix.rfind('/');
    // The prefix is split at its last slash: "maps/fo" lists folder "maps/", keeps names starting
    // with "fo", and returns names such as "maps/foo.txt".
    const std::string folder = slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
    const bfs::path native = resolve_folder(folder);
    // Stopping the worker puts queued files on disk, so they appear in the listing.
    stop_worker_thread();
    return sorted_listing(native, folder, prefix.substr(folder.size()));
}

std::vector<std::string> dir_archive::list_files_in_dir(const std::string& dir) {
    const bfs::path native = resolve_folder(dir);
    stop_worker_thread();
    return sorted_listing(native, "", "");
}

void dir_archive::flush() {
    stop_worker_thread();
}

std::streambuf* dir_archive::queued_data(const std::string& name) {
    const std::lock_guard lock(mutex_);
    // Searching in reverse finds the newest queued data for the name. The buffer gets its own copy
    // of it.
    const auto found =
        std::find_if(queue_.rbegin(), queue_.rend(), [&](const auto& entry) { return entry.first == name; });
    if (found == queue_.rend())
        return nullptr;
    return new std::stringbuf(found->second, std::ios::in);
}

std::streambuf* dir_archive::open_streambuf(const std::string& name, std::uint8_t mode) {
    const bfs::path file = resolve(name);
    if (mode & mode_write) {
        // Stopping the worker here keeps a queued write from landing after this stream's write and
        // replacing it.
        if (is_queued(name))
            stop_worker_thread();
    } else if (std::streambuf* queued = queued_data(name)) {
        return queued;
    }
    const bfs::file_status status = bfs::status(file);
    // A folder with the name counts as a missing file.
    if (bfs::exists(status) && !bfs::is_regular_file(status))
        BOOST_THROW_EXCEPTION(file_not_found(name));
    if ((mode & mode_write) && file.has_parent_path())
        bfs::create_directories(file.parent_path());
    const std::uint8_t access = mode & (mode_read | mode_write);
    // Only pure read or pure write is supported; both bits, or neither, end in file_not_found.
    const char* const open_text = access == mode_write ? "wb" : access == mode_read ? "rb" : nullptr;
    SDL_RWops* const ops = open_text ? SDL_RWFromFile(file.c_str(), open_text) : nullptr;
    if (!ops)
        BOOST_THROW_EXCEPTION(file_not_found(name));
    // The caller owns the buffer, which wraps the SDL handle.
    return new boost::iostreams::stream_buffer<sdl_rw_device>(sdl_rw_device(ops));
}

void dir_archive::start_worker_thread() {
    std::unique_lock lock(mutex_);
    // The check and the launch happen under one lock, so two writers cannot both start a thread.
    if (worker_.joinable())
        return;
    // Without this reset, a flag left from the last stop would end the new worker once the queue
    // emptied. The thread would stay joinable, so later writes would wait for the next stop.
    stop_requested_ = false;
    try {
        launch_worker(worker_);
        return;
    } catch (const std::system_error& e) {
        // The lock is released before logging and before writing on this thread.
        lock.unlock();
        log_error("Unable to start the file writer thread (%s); writing queued files now.", e.what());
    }
    // No thread will write the queue: carry it out here rather than drop it.
    for (;;) {
        lock.lock();
        if (queue_.empty())
            return;
        lock.unlock();
        carry_out_first();
    }
}

void dir_archive::launch_worker(std::thread& worker) {
    worker = std::thread(&dir_archive::work, this);
}

void dir_archive::stop_worker_thread() {
    {
        const std::lock_guard lock(mutex_);
        if (!worker_.joinable())
            return;
        // The flag is set under the lock, so the worker's wait sees it.
        stop_requested_ = true;
    }
    condition_.notify_one();
    // The join happens after the lock is released, because the worker needs the mutex to finish.
    worker_.join();
}

void dir_archive::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        condition_.wait(lock, [this] { return stop_requested_ || !queue_.empty(); });
        // The worker exits only when a stop is asked for and the queue is empty, so a stop never
        // leaves writes behind.
        if (queue_.empty())
            return;
        lock.unlock();
        carry_out_first();
        lock.lock();
    }
}

// Only the thread that carries out writes removes entries, and others only append,
// so the first entry stays in place while it is written without the lock.
void dir_archive::carry_out_first() {
    std::unique_lock lock(mutex_);
    const std::pair<std::string, std::string>& entry = queue_.front();
    lock.unlock();
    try {
        log_debug("Writing file (asynchronously): '%s'", entry.first);
        do_write(entry.first, entry.second);
    } catch (...) {
        log_error("Exception occurred while writing to file '%s'", entry.first);
        log_current_exception();
    }
    lock.lock();
    // The entry leaves the queue only after its write, so is_queued and queued_data see it until
    // then.
    queue_.pop_front();
}

// The new data goes to "<name>.new" first. A file already there is then backed up: a copy of
// its bytes is written to a fresh file and renamed over "<name>.bak", so the old backup stays
// whole until then; a backup that fails is logged and the write goes on. Last the new data is
// renamed over the file, so a reader or a crash finds the old file or the new one, never neither.
void dir_archive::do_write(const std::string& name, const std::string& data) const {
    const bfs::path target = resolve(name);
    const bfs::path backup = resolve(name + ".bak");
    // All three names are resolved, and checked, before anything on disk changes.
    const bfs::path fresh = resolve(name + ".new");
    if (target.has_parent_path())
        bfs::create_directories(target.parent_path());
    // If the fresh file cannot be written, the target is left untouched.
    if (!write_synced(fresh, data))
        return;
    if (bfs::exists(target)) {
        try {
            back_up_file(target.native(), backup.native());
        } catch (const bfs::filesystem_error& e) {
            log_error("Error backing up '%s': %s", target.native(), e.what());
        }
    }
    try {
        replace(fresh, target);
    } catch (const bfs::filesystem_error& e) {
        log_error("Error renaming '%s': %s", fresh.native(), e.what());
        return;
    }
    // The folder holding the target is synced after the rename.
    sync_folder(target.parent_path().native());
}

void dir_archive::replace(const bfs::path& fresh, const bfs::path& target) const {
    // bfs::rename replaces an existing target.
    bfs::rename(fresh, target);
}

} // namespace corvane::fs
