#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace corvane::fs {

// A read-only, seekable stream buffer over a native file that reads with pread: a seek
// costs no system call, and one that lands inside the bytes already buffered reads none.
// Only a regular file opens: a pipe or a device at the name is not waited for.
class native_read_buf : public std::streambuf {
public:
    explicit native_read_buf(const std::string& file);
    native_read_buf(const native_read_buf&) = delete;
    native_read_buf& operator=(const native_read_buf&) = delete;
    ~native_read_buf() override;

    bool is_open() const { return fd_ >= 0; }

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    off_type position() const;
    off_type file_size() const;
    std::streamsize read_at(off_type pos, char* s, std::streamsize n) const;

    int fd_ = -1;
    std::vector<char> buffer_;
    // The file position of the buffer's first byte.
    off_type window_start_ = 0;
};

} // namespace corvane::fs
