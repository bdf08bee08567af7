/*
 * Bounds checks on a bin_istream, shared by the image readers. bytes_left measures what remains by
 * seeking to the end and back, and require_bytes compares a count against it. check_read and
 * read_bytes turn a failed stream into bin_istream::fail with the caller's message, and at_end
 * peeks at one byte.
 */
#include "util/image/codec_input.h"

#include "util/bin_istream.h"

#include <istream>

namespace corvane {

std::int64_t bytes_left(const bin_istream& in) {
    std::istream& stream = in.stream();
    // Reporting 0 for an unusable stream makes require_bytes refuse any positive count.
    if (!stream)
        return 0;
    const std::istream::pos_type here = stream.tellg();
    if (here == std::istream::pos_type(-1))
        return 0;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    // The position is restored before the result is checked, so later reads continue where they
    // left off.
    stream.seekg(here);
    if (end == std::istream::pos_type(-1) || !stream)
        return 0;
    return std::int64_t(end - here);
}

void check_read(const bin_istream& in, const std::string& message) {
    if (!in.stream())
        in.fail(message);
}

void require_bytes(const bin_istream& in, std::int64_t count, const std::string& message) {
    // A negative count, for example from an overflowed product, fails as well.
    if (count < 0 || bytes_left(in) < count)
        in.fail(message);
}

void read_bytes(const bin_istream& in, unsigned char* out, std::int64_t count, const std::string& message) {
    in.stream().read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    check_read(in, message);
}

bool at_end(const bin_istream& in) {
    std::istream& stream = in.stream();
    // At the end, get leaves the stream's eof and fail bits set; otherwise unget puts the byte
    // back.
    if (stream.get() == std::istream::traits_type::eof())
        return true;
    stream.unget();
    return false;
}

} // namespace corvane
