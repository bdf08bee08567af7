#include "util/fs/synced_file.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::fs {
namespace {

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

} // namespace

synced_write_result write_synced_file(const std::string& file, const std::string& data,
                                      const file_step_hook& hook) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return synced_write_result::open_failed;
    if (!step_reached(hook, file_step::opened)) {
        ::close(fd);
        std::remove(file.c_str());
        return synced_write_result::open_failed;
    }
    const std::size_t half = data.size() / 2;
    bool ok = write_all(fd, data.data(), half) && step_reached(hook, file_step::half_written) &&
              write_all(fd, data.data() + half, data.size() - half);
    ok = ::fsync(fd) == 0 && ok && step_reached(hook, file_step::synced);
    ok = ::close(fd) == 0 && ok && step_reached(hook, file_step::closed);
    if (ok)
        return synced_write_result::done;
    std::remove(file.c_str());
    return synced_write_result::write_failed;
}

void back_up_file(const std::string& file, const std::string& backup, const file_step_hook& hook) {
    namespace bfs = boost::filesystem;
    bfs::remove(backup);
    if (!step_reached(hook, file_step::backup_removed))
        throw bfs::filesystem_error("back_up_file", file, backup,
                                    boost::system::errc::make_error_code(boost::system::errc::io_error));
    boost::system::error_code link_error;
    bfs::create_hard_link(file, backup, link_error);
    if (link_error)
        bfs::copy_file(file, backup);
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace corvane::fs
