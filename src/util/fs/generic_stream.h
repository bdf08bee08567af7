#pragma once

#include <istream>
#include <ostream>
#include <streambuf>

namespace corvane::fs {

// A standard stream that owns its stream buffer. Without a buffer every read or
// write fails and sets the stream's state.
template <typename Stream> class generic_stream : public Stream {
public:
    generic_stream() : Stream(nullptr) {}
    generic_stream(const generic_stream&) = delete;
    generic_stream& operator=(const generic_stream&) = delete;

    ~generic_stream() override {
        this->rdbuf(nullptr);
        delete buf_;
    }

    void set_streambuf(std::streambuf* buf) {
        this->rdbuf(nullptr);
        this->clear();
        delete buf_;
        buf_ = buf;
        this->rdbuf(buf_);
        this->clear();
    }

    std::streambuf* streambuf() const { return buf_; }

private:
    std::streambuf* buf_ = nullptr;
};

} // namespace corvane::fs
