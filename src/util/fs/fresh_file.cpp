#include "util/fs/fresh_file.h"

#include <boost/filesystem/operations.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::fs {
namespace {

const std::string fresh_mark = ".new";
constexpr std::size_t hex_digits = 16;
// Each try meets another writer's name only by chance, or one a cleaner is taking away.
constexpr int create_tries = 64;

std::function<std::uint64_t()>& name_source() {
    static std::function<std::uint64_t()> source;
    return source;
}

bool kernel_random(std::uint64_t& value) {
    return ::getrandom(&value, sizeof value, GRND_NONBLOCK) == sizeof value;
}

bool device_random(std::uint64_t& value) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read = ::read(fd, &value, sizeof value) == sizeof value;
    ::close(fd);
    return read;
}

// Spreads every input bit over the whole value, so that inputs a few units apart give
// names far apart.
std::uint64_t mixed(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    return x ^ (x >> 31);
}

std::uint64_t system_random() {
    std::uint64_t value = 0;
    if (kernel_random(value) || device_random(value))
        return value;
    return clock_random();
}

std::string fresh_name(const std::string& target) {
    const std::uint64_t random = name_source() ? name_source()() : system_random();
    char hex[hex_digits + 1];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return target + fresh_mark + "." + hex;
}

bool is_current_part(const std::string& text) {
    return text.size() == hex_digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The writer's process id that earlier versions ended the name with (when not ".new" alone).
bool is_older_part(const std::string& text) {
    constexpr std::size_t max_pid_digits = 10;
    return !text.empty() && text.size() <= max_pid_digits && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the open descriptor is still the file that path names.
bool names_same_file(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

// Takes the writer's lock without waiting. A file system without locks lets the writer go
// on unlocked: a cleaner cannot take such a lock either, so it never removes the file.
enum class lock_result { taken, held_elsewhere, unsupported };

lock_result try_lock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return lock_result::taken;
    return errno == EWOULDBLOCK ? lock_result::held_elsewhere : lock_result::unsupported;
}

} // namespace

fresh_file::fresh_file(std::string target) : target_(std::move(target)) {
    for (int attempt = 0; attempt < create_tries && !is_open(); ++attempt)
        if (!try_create() && error_ != std::errc::file_exists)
            return;
}

fresh_file::~fresh_file() {
    if (is_open() && !replaced_)
        ::unlink(path_.c_str());
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
}

// Creates the file under a new name. A name that exists, or that a cleaner is removing
// after this writer made it, counts as taken: the caller tries another.
bool fresh_file::try_create() {
    path_ = fresh_name(target_);
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        fail();
        return false;
    }
    if (try_lock(fd) == lock_result::held_elsewhere || !names_same_file(fd, path_)) {
        ::close(fd);
        error_ = std::make_error_code(std::errc::file_exists);
        return false;
    }
    lock_fd_ = fd;
    error_.clear();
    return true;
}

void fresh_file::fail() {
    error_ = std::error_code(errno, std::generic_category());
}

synced_write_result fresh_file::write(const std::string& data, const file_step_hook& hook) {
    if (!is_open())
        return synced_write_result::open_failed;
    // The lock stays with the first descriptor; the copy is written, synced and closed.
    const int fd = ::dup(lock_fd_);
    if (fd < 0) {
        fail();
        return synced_write_result::open_failed;
    }
    const synced_write_result result = write_and_close(fd, data, hook);
    if (result != synced_write_result::done)
        fail();
    return result;
}

bool fresh_file::replace_target() {
    if (!is_open())
        return false;
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        fail();
        return false;
    }
    replaced_ = true;
    return true;
}

std::optional<fresh_file_name> fresh_file_target(const std::string& file_name) {
    const std::size_t mark = file_name.rfind(fresh_mark);
    if (mark == std::string::npos || mark == 0)
        return std::nullopt;
    std::string target = file_name.substr(0, mark);
    const std::string rest = file_name.substr(mark + fresh_mark.size());
    if (rest.empty())
        return fresh_file_name{std::move(target), fresh_form::older};
    if (rest.front() != '.')
        return std::nullopt;
    const std::string part = rest.substr(1);
    if (is_current_part(part))
        return fresh_file_name{std::move(target), fresh_form::current};
    if (is_older_part(part))
        return fresh_file_name{std::move(target), fresh_form::older};
    return std::nullopt;
}

bool remove_if_stale(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock is kept until the name is gone, so a writer that made the file meanwhile
    // sees its name taken away and chooses another.
    const bool stale = try_lock(fd) == lock_result::taken && names_same_file(fd, path) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return stale;
}

void remove_stale_fresh_files(const std::string& folder,
                              const std::function<bool(const std::string& target, fresh_form form)>& wanted) {
    namespace bfs = boost::filesystem;
    boost::system::error_code error;
    for (bfs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::optional<fresh_file_name> fresh = fresh_file_target(it->path().filename().string());
        if (fresh && wanted(fresh->target, fresh->form))
            remove_if_stale(it->path().string());
    }
}

// The time in nanoseconds, a count of the names made and an address of this run, each
// mixed in, so that writers sharing a process id and a second differ too.
std::uint64_t clock_random() {
    static std::atomic<std::uint64_t> count{0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int local = 0;
    std::uint64_t value = mixed(std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec));
    value = mixed(value ^ count.fetch_add(1));
    value = mixed(value ^ reinterpret_cast<std::uintptr_t>(&local));
    return mixed(value ^ std::uint64_t(::getpid()));
}

void set_fresh_name_source(std::function<std::uint64_t()> source) {
    name_source() = std::move(source);
}

} // namespace corvane::fs
