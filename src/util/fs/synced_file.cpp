#include "util/fs/synced_file.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::fs {

synced_write_result write_synced_file(const std::string& file, const std::string& data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return synced_write_result::open_failed;
    bool ok = true;
    for (std::size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        return synced_write_result::done;
    std::remove(file.c_str());
    return synced_write_result::write_failed;
}

void back_up_file(const std::string& file, const std::string& backup) {
    namespace bfs = boost::filesystem;
    bfs::remove(backup);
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
