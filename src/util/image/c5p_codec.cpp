/*
 * Decodes c5p images. The string overload wraps the data in a bin_istream, runs the stream
 * overload and then refuses trailing bytes. The stream overload checks the magic and two zero
 * words, reads the big-endian size and confirms every pixel byte is present before allocating. It
 * then converts each little-endian 16-bit word, row by row, through c5p_pixel.
 */
#include "util/image/c5p_codec.h"

#include "util/bin_istream.h"
#include "util/image/codec_input.h"
#include "util/image/pixel.h"
#include "util/save_load.h"

#include <climits>
#include <cstdint>
#include <sstream>
#include <vector>

namespace corvane {

namespace {

const char truncated_c5p[] = "Truncated c5p file.";

void read_c5p_magic(const bin_istream& in) {
    char magic[4];
    for (char& c : magic)
        load(in.stream(), c);
    // The fourth magic byte must be zero.
    if (!in.stream() || magic[0] != 'c' || magic[1] != '5' || magic[2] != 'p' || magic[3] != 0)
        in.fail("Not an c5p image file.");
    unsigned int a, b;
    load(in.stream(), a);
    load(in.stream(), b);
    check_read(in, truncated_c5p);
    if (a != 0 || b != 0)
        in.fail("Invalid c5p header.");
}

vector<int, 2> read_c5p_size(const bin_istream& in) {
    unsigned char b[4];
    for (unsigned char& c : b)
        load(in.stream(), c);
    check_read(in, truncated_c5p);
    // Each side is big-endian and at most 65535: the bytes 01 00 give 256.
    const vector<int, 2> size(b[0] * 256 + b[1], b[2] * 256 + b[3]);
    // 65535 × 65535 exceeds INT_MAX, so this check matters even though each side fits.
    if (std::int64_t(size.x) * size.y > INT_MAX)
        in.fail("Unreasonably large c5p image.");
    return size;
}

unsigned int expand5(unsigned int field) {
    // Stretches 0-31 onto 0-255, rounding down: 31 gives 255, 16 gives 131 and 0 gives 0.
    return (field & 0x1F) * 255 / 31;
}

unsigned int c5p_pixel(unsigned int word) {
    // Bit 15 wins over any colour bits.
    if (word & 0x8000)
        return transparent_pixel;
    // Red comes from bits 10-14, green from bits 5-9 and blue from bits 0-4; the masking happens
    // inside expand5.
    return make_pixel(0, expand5(word >> 10), expand5(word >> 5), expand5(word));
}

} // namespace

multi_array<unsigned int, 2> decode_c5p(bin_istream& in) {
    read_c5p_magic(in);
    const vector<int, 2> size = read_c5p_size(in);
    // Checked before the array is allocated.
    require_bytes(in, 2 * std::int64_t(size.x) * size.y, truncated_c5p);
    multi_array<unsigned int, 2> image(size);
    std::vector<unsigned char> row(2 * std::size_t(size.x));
    for (int y = 0; y < size.y; ++y) {
        read_bytes(in, row.data(), std::int64_t(row.size()), truncated_c5p);
        unsigned int* out = image.row(y);
        for (int x = 0; x < size.x; ++x)
            out[x] =
                c5p_pixel(unsigned(row[2 * std::size_t(x)]) | unsigned(row[2 * std::size_t(x) + 1]) << 8);
    }
    return image;
}

multi_array<unsigned int, 2> decode_c5p(const std::string& data) {
    std::istringstream stream(data);
    bin_istream in(stream);
    multi_array<unsigned int, 2> image = decode_c5p(in);
    // Only the whole-file overload demands the end; the stream overload leaves the position after
    // the last pixel.
    if (!at_end(in))
        in.fail("Extra data past end of c5p file.");
    return image;
}

} // namespace corvane
