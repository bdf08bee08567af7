/*
 * Reads regular files whole and writes files with fsync through POSIX calls, reporting errno
 * values or synced_write_result rather than throwing; only the backup functions throw
 * filesystem_error. Through step_reached, a file_step_hook is asked at each stage of a write, and
 * a false answer fails the write there. back_up_file reads a file whole and writes its backup
 * through fresh_file.
 */
#include "util/fs/synced_file.h"

#include "util/fs/file_descriptor.h"
#include "util/fs/fresh_file.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvane::fs {
namespace {

namespace bfs = boost::filesystem;

// Partial writes go on from where they stopped and EINTR is retried; any other error fails the
// whole write.
bool write_all(int fd, const char* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

[[noreturn]] void backup_failed(const char* what, const std::string& file, int error) {
    throw bfs::filesystem_error(what, file, boost::system::error_code(error, boost::system::generic_category()));
}

// Reads what is left of an open file into out: 0, or the error number of what failed; out
// changes only when it was read.
int read_open_file(int fd, std::string& out) {
    std::string data;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            data.append(buffer, std::size_t(n));
        else if (errno != EINTR)
            return errno;
    }
    out = std::move(data);
    return 0;
}

} // namespace

int open_regular_file(const std::string& file) {
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then refuses anything
    // but a regular file, with EISDIR for a folder and EINVAL for the rest.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno
                      : S_ISREG(info.st_mode) ? 0
                      : S_ISDIR(info.st_mode) ? EISDIR
                                              : EINVAL;
    if (error != 0) {
        ::close(fd);
        // errno is set after close, so close cannot overwrite it.
        errno = error;
        return -1;
    }
    return fd;
}

int read_native_file(const std::string& file, std::string& out) {
    const file_descriptor fd(open_regular_file(file));
    if (!fd.is_open())
        return errno;
    return read_open_file(fd.get(), out);
}

// End of file before size bytes counts as EIO; out changes only when every byte arrived.
int read_exactly(int fd, std::string& out, std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, data.data() + done, size - done);
        if (n > 0)
            done += std::size_t(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    out = std::move(data);
    return 0;
}

synced_write_result write_and_close(int fd, const std::string& data, const file_step_hook& hook) {
    if (!step_reached(hook, file_step::opened)) {
        ::close(fd);
        return synced_write_result::open_failed;
    }
    const std::size_t half = data.size() / 2;
    // The hook is asked between the two halves, so a write can be stopped midway; empty data
    // writes two empty halves.
    bool ok = write_all(fd, data.data(), half) && step_reached(hook, file_step::half_written) &&
              write_all(fd, data.data() + half, data.size() - half);
    // fsync and close stand first in their && so they run even after an earlier step failed, and
    // the descriptor is closed on every path.
    ok = ::fsync(fd) == 0 && ok && step_reached(hook, file_step::synced);
    ok = ::close(fd) == 0 && ok && step_reached(hook, file_step::closed);
    return ok ? synced_write_result::done : synced_write_result::write_failed;
}

synced_write_result write_synced_file(const std::string& file, const std::string& data,
                                      const file_step_hook& hook) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return synced_write_result::open_failed;
    const synced_write_result result = write_and_close(fd, data, hook);
    // Any failure, including the hook's refusal at opened, removes the truncated file.
    if (result != synced_write_result::done)
        std::remove(file.c_str());
    return result;
}

void write_backup(const std::string& backup, const std::string& data, const file_step_hook& hook) {
    fresh_file copy(backup);
    if (copy.write(data) != synced_write_result::done)
        backup_failed("Error writing backup", backup, copy.error().value());
    // A refusal at backup_written throws before replace_target, so replace_target is never called.
    if (!step_reached(hook, file_step::backup_written))
        backup_failed("Error writing backup", backup, EIO);
    if (!copy.replace_target())
        backup_failed("Error writing backup", backup, copy.error().value());
    step_reached(hook, file_step::backup_replaced);
}

void back_up_file(const std::string& file, const std::string& backup, const file_step_hook& hook) {
    std::string data;
    if (const int error = read_native_file(file, data); error != 0)
        backup_failed("Error reading file to back up", file, error);
    write_backup(backup, data, hook);
}

void sync_folder(const std::string& folder) {
    // An empty folder means the current one; fsync on a folder makes its entries durable, and
    // failures to open it are ignored.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace corvane::fs
