/*
 * Encodes and decodes the engine bitmap. encode_bitmap writes, through save, the magic text, a
 * zero byte, version 0, the width, the height and every pixel, and decode_bitmap reads them back
 * in the same order. Decoding runs read_bitmap_magic and read_bitmap_size, checks the pixel bytes
 * against what is left with require_bytes, allocates, fills the image with read_pixels and then
 * refuses trailing bytes. So the array is only allocated once all of its pixel data is known to be
 * there, and each rejection goes through in.fail.
 */
#include "util/image/bitmap_codec.h"

#include "util/bin_istream.h"
#include "util/image/codec_input.h"
#include "util/save_load.h"
#include "util/stream_bytes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

namespace corvane {

namespace {

const char bitmap_magic[] = "Lanthorn bitmap";
// The literal's terminator is left out of the length; the zero byte after the magic is written and
// checked on its own.
constexpr int magic_length = sizeof bitmap_magic - 1;
// Each side is capped at 131071; read_bitmap_size bounds the product of the sides by INT_MAX as
// well.
constexpr unsigned int max_width = 0x1FFFF;
constexpr unsigned int max_height = 0x1FFFF;
const char truncated_bitmap[] = "Truncated lanthorn bitmap.";

// A stream that ends inside the magic fails as "Not a lanthorn bitmap." rather than as truncated,
// because the zero-byte check also tests the stream.
void read_bitmap_magic(const bin_istream& in) {
    char magic[magic_length];
    for (char& c : magic)
        load(in.stream(), c);
    if (!std::equal(magic, magic + magic_length, bitmap_magic))
        in.fail("Not a lanthorn bitmap.");
    char zero;
    load(in.stream(), zero);
    if (!in.stream() || zero != 0)
        in.fail("Not a lanthorn bitmap.");
}

vector<int, 2> read_bitmap_size(const bin_istream& in) {
    unsigned int version;
    load(in.stream(), version);
    check_read(in, truncated_bitmap);
    if (version != 0)
        in.fail("Unsupported bitmap version.");
    int width, height;
    load(in.stream(), width);
    load(in.stream(), height);
    check_read(in, truncated_bitmap);
    // The cast turns a negative side into a huge value, so one comparison rejects both: width -1
    // becomes 4294967295. The 64-bit product is needed too, because 131071 × 131071 passes both
    // side checks but exceeds INT_MAX.
    if (static_cast<unsigned int>(width) > max_width || static_cast<unsigned int>(height) > max_height ||
        std::int64_t(width) * height > INT_MAX)
        in.fail("Unreasonably large bitmap.");
    return vector<int, 2>(width, height);
}

void read_pixels(const bin_istream& in, multi_array<unsigned int, 2>& image) {
    // One row of 4 bytes per pixel, reused for every row.
    std::vector<unsigned char> row(4 * std::size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        read_bytes(in, row.data(), std::int64_t(row.size()), truncated_bitmap);
        unsigned int* out = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            const unsigned char* b = &row[4 * std::size_t(x)];
            // Byte 0 is the lowest byte, so the file bytes 11 22 33 44 give 0x44332211.
            out[x] = unsigned(b[0]) | unsigned(b[1]) << 8 | unsigned(b[2]) << 16 | unsigned(b[3]) << 24;
        }
    }
}

} // namespace

std::string encode_bitmap(const multi_array<unsigned int, 2>& image) {
    std::ostringstream out;
    for (int k = 0; k < magic_length; ++k)
        save(out, bitmap_magic[k]);
    save(out, char(0));
    // The version, written as an int; read_bitmap_size refuses anything but 0.
    save(out, 0);
    save(out, image.width());
    save(out, image.height());
    // Pixels go out in elements() order; read_pixels fills image.row(y) from y = 0 upward.
    for (const unsigned int pixel : image.elements())
        save(out, pixel);
    return stream_bytes(std::move(out));
}

multi_array<unsigned int, 2> decode_bitmap(const std::string& data) {
    std::istringstream stream(data);
    const bin_istream in(stream);
    read_bitmap_magic(in);
    const vector<int, 2> size = read_bitmap_size(in);
    // The sides are already bounded, so 4 × x × y fits in 64 bits, and the data is checked before
    // multi_array allocates.
    require_bytes(in, 4 * std::int64_t(size.x) * size.y, truncated_bitmap);
    multi_array<unsigned int, 2> image(size);
    read_pixels(in, image);
    // Only an exact-length bitmap is accepted.
    if (!at_end(in))
        in.fail("Extra data past end of bitmap.");
    return image;
}

} // namespace corvane
