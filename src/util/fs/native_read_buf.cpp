/*
 * Holds a window of the file in buffer_, starting at file offset window_start_. The read position
 * is always window_start_ plus the offset of gptr within the buffer. underflow refills the window
 * at that position, and xsgetn drains the buffered bytes before refilling or reading past the
 * buffer. Seeks only move the window or empty it; the next read does the actual I/O.
 */
#include "util/fs/native_read_buf.h"

#include "util/fs/synced_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::fs {

namespace {

constexpr std::size_t buffer_size = 64 * 1024;

} // namespace

native_read_buf::native_read_buf(const std::string& file)
    : fd_(open_regular_file(file)), buffer_(buffer_size) {
    // An empty get area makes the first read call underflow.
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

native_read_buf::~native_read_buf() {
    if (fd_ >= 0)
        ::close(fd_);
}

native_read_buf::off_type native_read_buf::position() const {
    // For example, with window_start_ at 65536 and gptr 10 bytes into the buffer, the position is
    // 65546.
    return window_start_ + (gptr() - eback());
}

native_read_buf::off_type native_read_buf::file_size() const {
    struct stat status {};
    // A failed fstat gives -1, which seekoff rejects.
    return ::fstat(fd_, &status) == 0 ? status.st_size : -1;
}

std::streamsize native_read_buf::read_at(off_type pos, char* s, std::streamsize n) const {
    std::streamsize done = 0;
    while (done < n) {
        // pread leaves the descriptor's offset alone, so only window_start_ tracks the position.
        // EINTR is retried; end of file or any other error ends the loop with a short count.
        const ssize_t got = ::pread(fd_, s + done, static_cast<std::size_t>(n - done), pos + done);
        if (got > 0)
            done += got;
        else if (got == 0 || errno != EINTR)
            break;
    }
    return done;
}

native_read_buf::int_type native_read_buf::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd_ < 0)
        return traits_type::eof();
    // The position must be taken before setg, which resets gptr.
    window_start_ = position();
    const std::streamsize got =
        read_at(window_start_, buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize native_read_buf::xsgetn(char_type* s, std::streamsize n) {
    const std::streamsize buffered = std::min<std::streamsize>(n, egptr() - gptr());
    std::memcpy(s, gptr(), static_cast<std::size_t>(buffered));
    gbump(static_cast<int>(buffered));
    if (buffered == n)
        return n;
    // Large remainders go straight to the caller; small ones refill the buffer first.
    if (n - buffered >= static_cast<std::streamsize>(buffer_.size()) && fd_ >= 0) {
        const off_type pos = position();
        const std::streamsize got = read_at(pos, s + buffered, n - buffered);
        // The window moves past the bytes read directly and the get area is emptied, so the next
        // read refills from there.
        window_start_ = pos + got;
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        return buffered + got;
    }
    std::streamsize done = buffered;
    // Each pass refills the buffer at the current position and copies as much as fits, stopping
    // early at end of file.
    while (done < n && underflow() != traits_type::eof()) {
        const std::streamsize part = std::min<std::streamsize>(n - done, egptr() - gptr());
        std::memcpy(s + done, gptr(), static_cast<std::size_t>(part));
        gbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

native_read_buf::pos_type native_read_buf::seekoff(off_type off, std::ios_base::seekdir way,
                                                   std::ios_base::openmode which) {
    // Only the input side can seek.
    if (fd_ < 0 || !(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = 0;
    if (way == std::ios_base::cur)
        base = position();
    else if (way == std::ios_base::end)
        base = file_size();
    // A negative base means file_size failed.
    if (base < 0 || base + off < 0)
        return pos_type(off_type(-1));
    const off_type target = base + off;
    // A target anywhere in the window, its end included, just moves gptr. For example, with
    // window_start_ 1000 and 500 bytes buffered, a seek to 1200 puts gptr 200 bytes in. A seek to
    // 2000 empties the buffer with window_start_ 2000.
    if (target >= window_start_ && target <= window_start_ + (egptr() - eback())) {
        setg(eback(), eback() + (target - window_start_), egptr());
    } else {
        window_start_ = target;
        setg(buffer_.data(), buffer_.data(), buffer_.data());
    }
    return pos_type(target);
}

native_read_buf::pos_type native_read_buf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

} // namespace corvane::fs
