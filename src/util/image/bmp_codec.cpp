/*
 * Decodes BMP files into pixels; encode_bmp returns an empty string. decode_bmp follows the file's
 * order. read_header takes the marker, file header and information header and checks them.
 * read_masks takes the bit-field masks, read_palette the colours that follow, seek_pixels jumps to
 * the pixel offset and proves every row is present, and read_rows converts them. bmp_header
 * carries the parsed fields between these steps and derives the row sizes. bmp_masks turns a raw
 * pixel value into red, green and blue scaled to 0-255.
 */
#include "util/image/bmp_codec.h"

#include "util/bin_istream.h"
#include "util/image/codec_input.h"
#include "util/image/pixel.h"
#include "util/save_load.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <sstream>
#include <vector>

namespace corvane {

namespace {

const char truncated_bmp[] = "Truncated bmp file.";
// The core header has 16-bit fields. The file header is 14 bytes: the marker, file size, reserved
// word and pixel offset.
constexpr std::uint32_t core_header_size = 12;
constexpr std::uint32_t file_header_size = 14;
constexpr std::int64_t max_palette_entries = 256;

struct bmp_header {
    std::uint32_t pixel_offset = 0;
    std::uint32_t header_size = 0;
    int width = 0;
    int height = 0;
    unsigned int bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colors_used = 0;

    bool core() const { return header_size == core_header_size; }
    // A negative height marks rows stored top to bottom; check_header tests INT_MIN before it
    // calls this, so the negation cannot overflow.
    int rows() const { return height < 0 ? -height : height; }
    // Bits a pixel takes in the file: 15-bit pixels are stored in 16.
    unsigned int stored_bits() const { return bits == 15 ? 16 : bits; }
    // Bits are rounded up to whole bytes and the stride up to a multiple of 4: width 3 at 24 bits
    // gives 72 bits, 9 bytes and a stride of 12.
    std::int64_t row_bytes() const { return (std::int64_t(width) * stored_bits() + 7) / 8; }
    std::int64_t row_stride() const { return (row_bytes() + 3) / 4 * 4; }
};

// One colour channel of a pixel value, scaled from its mask's range to 0-255.
class channel_mask {
public:
    // shift_ ends at the lowest set bit and maximum_ is the mask shifted down: 0x7C00 gives shift
    // 10 and maximum 31. A zero mask must skip the loop, which would never end.
    explicit channel_mask(std::uint32_t mask) : mask_(mask) {
        if (mask != 0)
            while (((mask >> shift_) & 1) == 0)
                ++shift_;
        maximum_ = mask >> shift_;
    }

    unsigned int operator()(std::uint32_t value) const {
        if (mask_ == 0)
            return 0;
        // maximum_ is nonzero whenever mask_ is. With maximum 31, field 31 gives 255 and field 16
        // gives 131.
        return static_cast<unsigned int>(std::uint64_t((value & mask_) >> shift_) * 255 / maximum_);
    }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::uint32_t maximum_ = 0;
};

struct bmp_masks {
    channel_mask red, green, blue;

    unsigned int pixel(std::uint32_t value) const {
        return make_pixel(0, red(value), green(value), blue(value));
    }
};

// Failures are not checked here; callers follow a group of reads with check_read.
template <typename T> T read(const bin_istream& in) {
    T value;
    load(in.stream(), value);
    return value;
}

void read_marker(const bin_istream& in) {
    const char b = read<char>(in);
    // Short-circuiting reads the second byte only after a 'B'; a stream that is already empty
    // fails as a missing marker.
    if (!in.stream() || b != 'B' || read<char>(in) != 'M' || !in.stream())
        in.fail("Missing bmp file marker.");
}

void read_info_header(const bin_istream& in, bmp_header& h) {
    // In core headers, width and height are unsigned 16-bit, so a core image is never top-down;
    // compression and colors_used stay 0.
    if (h.core()) {
        h.width = read<unsigned short>(in);
        h.height = read<unsigned short>(in);
        read<unsigned short>(in); // planes
        h.bits = read<unsigned short>(in);
    } else {
        h.width = read<int>(in);
        h.height = read<int>(in);
        read<unsigned short>(in); // planes
        h.bits = read<unsigned short>(in);
        h.compression = read<std::uint32_t>(in);
        for (int k = 0; k < 3; ++k) // image size, horizontal and vertical resolution
            read<std::uint32_t>(in);
        h.colors_used = read<std::uint32_t>(in);
        read<std::uint32_t>(in); // important colours
    }
    check_read(in, truncated_bmp);
}

void check_header(const bin_istream& in, const bmp_header& h) {
    if (h.compression != 0 && h.compression != 3)
        in.fail("Compressed BMP files not supported.");
    // Height 0 passes and gives an image with no rows. INT_MIN is refused before rows() negates
    // it, and the product keeps the element count within int.
    if (h.width <= 0 || h.height == INT_MIN || std::int64_t(h.width) * h.rows() > INT_MAX)
        in.fail("Invalid bmp image size.");
    static constexpr unsigned int depths[] = {1, 2, 4, 8, 15, 16, 24, 32};
    if (std::find(std::begin(depths), std::end(depths), h.bits) == std::end(depths))
        in.fail("Unsupported bmp bit depth.");
}

bmp_header read_header(const bin_istream& in) {
    read_marker(in);
    bmp_header h;
    read<std::uint32_t>(in); // file size
    read<std::uint32_t>(in); // reserved
    h.pixel_offset = read<std::uint32_t>(in);
    h.header_size = read<std::uint32_t>(in);
    check_read(in, truncated_bmp);
    read_info_header(in, h);
    check_header(in, h);
    return h;
}

bool has_mask_depth(unsigned int bits) {
    return bits == 15 || bits == 16 || bits == 32;
}

bmp_masks read_masks(const bin_istream& in, const bmp_header& h) {
    const bool pixels_follow_header =
        std::uint64_t(h.pixel_offset) == std::uint64_t(h.header_size) + file_header_size;
    // Without compression and with the pixels right after the header, 15- and 16-bit data get
    // 5-5-5 masks. In every other case, 15-, 16- and 32-bit data read three masks directly after
    // the information header. All remaining cases fall through to the 8-8-8 masks.
    if (h.compression == 0 && pixels_follow_header) {
        if (h.bits == 15 || h.bits == 16)
            return {channel_mask(0x7C00), channel_mask(0x3E0), channel_mask(0x1F)};
    } else if (has_mask_depth(h.bits)) {
        const std::uint32_t red = read<std::uint32_t>(in);
        const std::uint32_t green = read<std::uint32_t>(in);
        const std::uint32_t blue = read<std::uint32_t>(in);
        check_read(in, truncated_bmp);
        // pixel_value reads only two bytes for 15- and 16-bit pixels, so their masks must lie in
        // the low 16 bits.
        const std::uint32_t outside = h.bits == 32 ? 0 : 0xFFFF0000u;
        if ((red | green | blue) & outside)
            in.fail("Invalid bmp color mask.");
        return {channel_mask(red), channel_mask(green), channel_mask(blue)};
    }
    // 24- and 32-bit values and palette entries hold blue in the low byte, so red is bits 16-23.
    return {channel_mask(0xFF0000), channel_mask(0xFF00), channel_mask(0xFF)};
}

std::vector<std::uint32_t> read_palette(const bin_istream& in, const bmp_header& h) {
    // A colour count of 0 means a full palette for depths up to 8 (8 bits give 256 entries, 1 bit
    // gives 2) and no palette above 8. Any count is capped at 256.
    std::int64_t count = h.colors_used;
    if (count == 0 && h.bits <= 8)
        count = std::int64_t(1) << h.bits;
    count = std::min(count, max_palette_entries);
    // Core entries are blue, green and red; longer headers add a fourth byte, kept as the top
    // byte.
    const int entry_size = h.core() ? 3 : 4;
    std::vector<unsigned char> bytes(std::size_t(count * entry_size));
    read_bytes(in, bytes.data(), std::int64_t(bytes.size()), truncated_bmp);
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const unsigned char* e = &bytes[i * entry_size];
        const std::uint32_t reserved = entry_size == 4 ? e[3] : 0;
        palette[i] = e[0] | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16 | reserved << 24;
    }
    return palette;
}

// Moves to the pixel data and makes sure every row is there (the last one may lack
// its padding).
void seek_pixels(const bin_istream& in, const bmp_header& h) {
    std::istream& stream = in.stream();
    // The total length is the position plus what is left; if bytes_left cannot tell, it is just
    // the position.
    const std::int64_t size = std::int64_t(stream.tellg()) + bytes_left(in);
    if (h.pixel_offset > size)
        in.fail("Invalid bmp pixel data offset.");
    // The offset is absolute, so this can move back over bytes already read as masks or palette.
    stream.seekg(h.pixel_offset);
    // With 3 rows, a stride of 12 and 9 row bytes, 2 × 12 + 9 = 33 bytes are needed.
    const std::int64_t needed = h.rows() == 0 ? 0 : h.row_stride() * (h.rows() - 1) + h.row_bytes();
    require_bytes(in, needed, truncated_bmp);
}

std::uint32_t pixel_value(const bin_istream& in, const unsigned char* p, const bmp_header& h,
                          const std::vector<std::uint32_t>& palette) {
    switch (h.bits) {
    case 8:
        // The palette may hold fewer entries than an 8-bit index can address.
        if (*p >= palette.size())
            in.fail("Bmp palette index out of range.");
        return palette[*p];
    case 15:
    case 16:
        return p[0] | std::uint32_t(p[1]) << 8;
    case 24:
        return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    case 32:
        return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    default:
        // Reached only for depths below 8, whose rows read no bytes.
        return 0;
    }
}

void read_rows(const bin_istream& in, const bmp_header& h, const bmp_masks& masks,
               const std::vector<std::uint32_t>& palette, multi_array<unsigned int, 2>& image) {
    // Depths below 8 bits are not decoded: their rows read nothing.
    const std::int64_t pixel_bytes = h.bits < 8 ? 0 : h.stored_bits() / 8;
    // For depths of 8 and above this equals bmp_header::row_bytes.
    const std::int64_t row_bytes = pixel_bytes * h.width;
    if (h.rows() == 0)
        return;
    std::vector<unsigned char> row(static_cast<std::size_t>(row_bytes));
    for (int i = 0; i < h.rows(); ++i) {
        read_bytes(in, row.data(), row_bytes, truncated_bmp);
        // Skips the padding: 9 row bytes need 3 more. seek_pixels did not require the last row's
        // padding, and nothing is read after it.
        in.stream().ignore((4 - row_bytes % 4) % 4);
        // A positive height stores the bottom row first, so stored row 0 goes to row height - 1.
        unsigned int* out = image.row(h.height > 0 ? h.height - 1 - i : i);
        for (int x = 0; x < h.width; ++x)
            out[x] = masks.pixel(pixel_value(in, row.data() + x * pixel_bytes, h, palette));
    }
}

} // namespace

std::string encode_bmp(const multi_array<unsigned int, 2>&) {
    return std::string();
}

multi_array<unsigned int, 2> decode_bmp(const std::string& data) {
    std::istringstream stream(data);
    const bin_istream in(stream);
    const bmp_header h = read_header(in);
    const bmp_masks masks = read_masks(in, h);
    const std::vector<std::uint32_t> palette = read_palette(in, h);
    seek_pixels(in, h);
    // The image is width × rows, whatever the sign of the height.
    multi_array<unsigned int, 2> image(vector<int, 2>(h.width, h.rows()));
    read_rows(in, h, masks, palette, image);
    return image;
}

} // namespace corvane
