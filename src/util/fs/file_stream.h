#pragma once

#include "util/fs/generic_stream.h"
#include "util/fs/path.h"

#include <cstdint>

namespace corvane::fs {

// A standard stream opened on a virtual path. When the path gives no buffer the stream
// has none, and every read or write through it fails without an exception.
template <typename Base, std::uint8_t Mode> class file_stream : public Base {
public:
    explicit file_stream(const path& p, std::uint8_t mode = 0) {
        this->set_streambuf(p.open_streambuf(static_cast<std::uint8_t>(Mode | mode)));
    }
};

using ifile_stream = file_stream<generic_stream<std::istream>, 1>;
using ofile_stream = file_stream<generic_stream<std::ostream>, 2>;

} // namespace corvane::fs
