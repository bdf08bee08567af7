/*
 * Converts between premultiplied 0xTTRRGGBB pixel arrays and PNG bytes in memory through libpng.
 * Writing turns the pixels into straight A,R,G,B rows, sets the header, time and text chunks, and
 * lets libpng append to a std::string through a callback. Reading checks the signature and every
 * chunk length first, then reads the header and sets transforms that bring any format to 8-bit RGB
 * or RGBA. Next it compares the claimed size with what the input could inflate to, and only then
 * reads and premultiplies the rows. The RAII structs own libpng's state and outlive both guarded
 * steps, so text and time chunks can still be read after the image.
 */
#include "util/image/png_codec.h"

#include "util/exception.h"
#include "util/image/image_properties.h"
#include "util/image/pixel.h"
#include "util/log.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <png.h>
#include <utf8.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace corvane {

namespace {

// Limits that keep a hostile file from making libpng allocate without bound.
constexpr png_uint_32 max_side = 16384;
// Caps how many ancillary chunks libpng keeps, and how large a single chunk buffer may be.
constexpr png_uint_32 max_cached_chunks = 1000;
constexpr png_alloc_size_t max_chunk_bytes = 8000000;
// Deflate never inflates a byte to more than 1032 bytes.
constexpr std::uint64_t max_inflation = 1032;

// Every libpng failure ends in this one generic error; libpng's own message is not kept.
[[noreturn]] void throw_png_error() {
    BOOST_THROW_EXCEPTION(data_error("Png error."));
}

// Runs libpng calls at the long-jump point and tells whether they got through. The
// jump skips destructors, so the calls keep no object that has one.
template <typename Calls> bool png_guarded(png_structp png, const Calls& calls) {
    // With no error function given, libpng's default handler long-jumps back here, so setjmp
    // returns nonzero. The frame holding the jump buffer must still be live while the calls run,
    // which is why the calls go through this function.
    if (setjmp(png_jmpbuf(png)))
        return false;
    calls();
    return true;
}

// Owns a read struct and its info struct and destroys both together. Each instance applies the
// size and memory limits before any data is read.
class png_read_structs {
public:
    png_read_structs() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ == nullptr)
            BOOST_THROW_EXCEPTION(std::bad_alloc());
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            // Only the read struct exists at this point, so it is freed alone before throwing.
            png_destroy_read_struct(&png_, nullptr, nullptr);
            BOOST_THROW_EXCEPTION(std::bad_alloc());
        }
        // Images wider or taller than 16384 pixels are refused by libpng itself.
        png_set_user_limits(png_, max_side, max_side);
        png_set_chunk_cache_max(png_, max_cached_chunks);
        png_set_chunk_malloc_max(png_, max_chunk_bytes);
    }
    png_read_structs(const png_read_structs&) = delete;
    png_read_structs& operator=(const png_read_structs&) = delete;
    ~png_read_structs() { png_destroy_read_struct(&png_, &info_, nullptr); }

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// The write-side counterpart of png_read_structs, with no limits set.
class png_write_structs {
public:
    png_write_structs() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ == nullptr)
            BOOST_THROW_EXCEPTION(std::bad_alloc());
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_write_struct(&png_, nullptr);
            BOOST_THROW_EXCEPTION(std::bad_alloc());
        }
    }
    png_write_structs(const png_write_structs&) = delete;
    png_write_structs& operator=(const png_write_structs&) = delete;
    ~png_write_structs() { png_destroy_write_struct(&png_, &info_); }

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// ---- writing

void write_to_string(png_structp png, png_bytep data, png_size_t length) {
    // bad_alloc must not unwind through libpng's C frames. It is caught and turned into png_error,
    // which long-jumps to png_guarded. The jump happens outside the catch block, so the exception
    // object is already finished when the jump leaves.
    bool failed = false;
    try {
        static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed)
        png_error(png, "Write Error");
}

// The output is a std::string held by the io pointer, so a flush has nothing to do.
void flush_nothing(png_structp) {}

// The pixels as A, R, G, B bytes with the premultiplication undone.
std::vector<unsigned char> argb_bytes(const multi_array<unsigned int, 2>& image) {
    // Row y is later taken at offset y * width * 4. Example: 0x80404040 has opacity 127, and 64 *
    // 255 / 127 gives 128, so the bytes are 7F 80 80 80.
    std::vector<unsigned char> bytes;
    bytes.reserve(image.elements().size() * 4);
    for (const unsigned int p : image.elements()) {
        const unsigned int q = straight_argb(p);
        bytes.insert(bytes.end(),
                     {static_cast<unsigned char>(q >> 24), static_cast<unsigned char>(red(q)),
                      static_cast<unsigned char>(green(q)), static_cast<unsigned char>(blue(q))});
    }
    return bytes;
}

png_time png_time_of(boost::posix_time::ptime time) {
    // Not-a-date-time, and any other special value, becomes the current UTC time, so every written
    // file has a time chunk.
    if (time.is_special())
        time = boost::posix_time::second_clock::universal_time();
    const boost::gregorian::date day = time.date();
    const boost::posix_time::time_duration clock = time.time_of_day();
    png_time t{};
    t.year = static_cast<png_uint_16>(day.year());
    t.month = static_cast<png_byte>(day.month().as_number());
    t.day = static_cast<png_byte>(day.day());
    t.hour = static_cast<png_byte>(clock.hours());
    t.minute = static_cast<png_byte>(clock.minutes());
    t.second = static_cast<png_byte>(clock.seconds());
    return t;
}

std::vector<png_text> text_chunks(const image_properties& properties) {
    // Every entry becomes an uncompressed iTXt chunk, so values go out as the UTF-8 bytes given.
    // The key and text pointers borrow the map's strings, so the properties must outlive the
    // write. The const_casts are only there because png_text's fields are not const.
    static char empty[] = "";
    std::vector<png_text> chunks;
    for (const auto& [key, value] : properties.text) {
        png_text t{};
        t.compression = PNG_ITXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(key.c_str());
        t.text = const_cast<char*>(value.c_str());
        t.text_length = value.size();
        t.lang = empty;
        t.lang_key = empty;
        chunks.push_back(t);
    }
    return chunks;
}

// ---- reading

struct memory_source {
    // The caller's whole input; position counts the bytes libpng has consumed.
    const std::string& data;
    std::size_t position = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
    memory_source& source = *static_cast<memory_source*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap. A read past the end long-jumps
    // out through png_error.
    if (length > source.data.size() - source.position)
        png_error(png, "Read Error");
    std::memcpy(out, source.data.data() + source.position, length);
    source.position += length;
}

void check_signature(const std::string& data) {
    // Data shorter than 8 bytes is compared over its own length only, so a true prefix of the
    // signature passes here and is rejected later by libpng.
    const std::size_t n = std::min<std::size_t>(8, data.size());
    if (png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, n) != 0)
        BOOST_THROW_EXCEPTION(data_error("Not a png."));
}

// The caller guarantees that at + 4 bytes are present.
std::uint32_t big_endian32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value = value << 8 | static_cast<unsigned char>(data[at + k]);
    return value;
}

// libpng allocates a chunk's buffer from its stated length, and only warns when that
// passes the chunk limit; a chunk longer than the data is refused here first.
void check_chunk_lengths(const std::string& data) {
    // Walks the chunks, each being a 4-byte length, a 4-byte type, the data and a 4-byte CRC.
    // Example: IHDR at offset 8 with length 13 puts the next chunk at 8 + 8 + 13 + 4 = 33. The
    // length is widened to 64 bits so that adding the CRC size cannot overflow. The walk stops at
    // IEND or when fewer than 8 bytes remain.
    constexpr std::size_t signature_size = 8, header_size = 8, crc_size = 4;
    for (std::size_t at = signature_size; at + header_size <= data.size();) {
        const std::uint64_t length = big_endian32(data, at);
        if (length + crc_size > data.size() - at - header_size)
            throw_png_error();
        if (data.compare(at + 4, 4, "IEND") == 0)
            return;
        at += header_size + std::size_t(length) + crc_size;
    }
}

// What png_read_info tells before and after the transforms.
struct png_shape {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    unsigned int stored_bits = 0; // bits per pixel in the file
    png_size_t row_bytes = 0;     // bytes per row after the transforms
};

void set_read_transforms(png_structp png, png_infop info) {
    // The transforms bring 16-bit samples down to 8 bits, and unpack samples under 8 bits.
    // Palettes, transparency chunks and low-depth grey are expanded. Grey becomes RGB, so every
    // row ends up with 3 or 4 bytes per pixel. Interlace handling lets png_read_image run all
    // passes.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_color_8p significant_bits = nullptr;
    if (png_get_sBIT(png, info, &significant_bits) != 0)
        png_set_shift(png, significant_bits);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
}

// A file cannot inflate to more image data than deflate's ratio allows, so a header
// that claims more is refused before the rows are allocated.
void check_shape(const png_shape& shape, std::size_t data_size) {
    // Example: a 16384 x 16384 RGBA image needs 1073741824 inflated bytes, so the input must be at
    // least about 1040447 bytes. Keeping pixels under INT_MAX lets to_image use int coordinates. A
    // zero width gives 0 bytes per pixel, which is refused.
    const std::uint64_t pixels = std::uint64_t(shape.width) * shape.height;
    const std::uint64_t least_inflated = pixels * shape.stored_bits / 8;
    const std::uint64_t bytes_per_pixel = shape.width == 0 ? 0 : shape.row_bytes / shape.width;
    if (pixels > INT_MAX || least_inflated > max_inflation * (std::uint64_t(data_size) + 1) ||
        (bytes_per_pixel != 3 && bytes_per_pixel != 4) || shape.row_bytes != bytes_per_pixel * shape.width)
        throw_png_error();
}

unsigned int premultiplied_pixel(const unsigned char* p) {
    // Input is R,G,B,A. Example: (200, 100, 0, 128) gives T = 127, red 25600 / 255 = 100 and green
    // 50.
    const unsigned int a = p[3];
    return make_pixel(255 - a, div255(p[0] * a), div255(p[1] * a), div255(p[2] * a));
}

multi_array<unsigned int, 2> to_image(const png_shape& shape, const std::vector<unsigned char>& bytes) {
    multi_array<unsigned int, 2> image;
    image.resize(make_box(0, 0, int(shape.width), int(shape.height)));
    const std::size_t bytes_per_pixel = shape.row_bytes / shape.width;
    for (int y = 0; y < int(shape.height); ++y) {
        const unsigned char* in = bytes.data() + std::size_t(y) * shape.row_bytes;
        unsigned int* out = image.row(y);
        for (int x = 0; x < int(shape.width); ++x, in += bytes_per_pixel)
            out[x] = bytes_per_pixel == 4 ? premultiplied_pixel(in) : make_pixel(0, in[0], in[1], in[2]);
    }
    return image;
}

std::string latin1_to_utf8(const char* text, std::size_t length) {
    // Each Latin-1 byte is its own code point. Example: 0xE9 becomes the two bytes C3 A9.
    std::string result;
    for (std::size_t i = 0; i < length; ++i)
        utf8::append(static_cast<unsigned char>(text[i]), std::back_inserter(result));
    return result;
}

std::string text_value(const png_text& chunk) {
    // libpng sets text_length for tEXt and zTXt chunks, which are Latin-1 and get converted. For
    // iTXt it leaves text_length at 0 and sets itxt_length, and those bytes are already UTF-8.
    if (chunk.text == nullptr)
        return std::string();
    if (chunk.text_length != 0)
        return latin1_to_utf8(chunk.text, chunk.text_length);
    return std::string(chunk.text, chunk.itxt_length);
}

// The time of a time chunk; an impossible date is ignored.
boost::posix_time::ptime time_value(const png_time& t) {
    // Boost's bad year, month and day exceptions all derive from std::out_of_range.
    try {
        const boost::gregorian::date day(t.year, t.month, t.day);
        return boost::posix_time::ptime(day, boost::posix_time::hours(t.hour) +
                                                 boost::posix_time::minutes(t.minute) +
                                                 boost::posix_time::seconds(t.second));
    } catch (const std::out_of_range&) {
        log_warning("Ignoring the impossible png time %s-%s-%s.", int(t.year), int(t.month), int(t.day));
        return boost::posix_time::ptime();
    }
}

image_properties properties_of(png_structp png, png_infop info) {
    image_properties properties;
    png_textp texts = nullptr;
    const int count = png_get_text(png, info, &texts, nullptr);
    // When two chunks share a key, the later one wins.
    for (int i = 0; i < count; ++i)
        properties.text[texts[i].key] = text_value(texts[i]);
    png_timep time = nullptr;
    if (png_get_tIME(png, info, &time) != 0 && time != nullptr)
        properties.time = time_value(*time);
    return properties;
}

// Reads the whole image; the structures stay open for the chunks read along.
multi_array<unsigned int, 2> read_png(const png_read_structs& s, const std::string& data) {
    // Both checks run before libpng sees the data. The shape and the vectors are created outside
    // the guarded lambdas because a long jump would skip their destructors.
    check_signature(data);
    check_chunk_lengths(data);
    memory_source source{data};
    png_set_read_fn(s.png(), &source, read_from_memory);
    png_shape shape;
    const bool header_read = png_guarded(s.png(), [&] {
        png_read_info(s.png(), s.info());
        // The bit depth is read before png_read_update_info, because afterwards it reports the
        // transformed depth and no longer the stored one.
        shape.stored_bits = png_get_bit_depth(s.png(), s.info()) * png_get_channels(s.png(), s.info());
        set_read_transforms(s.png(), s.info());
        png_read_update_info(s.png(), s.info());
        shape.width = png_get_image_width(s.png(), s.info());
        shape.height = png_get_image_height(s.png(), s.info());
        shape.row_bytes = png_get_rowbytes(s.png(), s.info());
    });
    if (!header_read)
        throw_png_error();
    // This runs before the row buffer of row_bytes * height is allocated.
    check_shape(shape, data.size());
    std::vector<unsigned char> bytes(shape.row_bytes * shape.height);
    std::vector<png_bytep> rows(shape.height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = bytes.data() + y * shape.row_bytes;
    const bool rows_read = png_guarded(s.png(), [&] {
        png_read_image(s.png(), rows.data());
        // Reading to the end also collects text and time chunks that follow the image data, so
        // properties_of sees them too.
        png_read_end(s.png(), s.info());
    });
    if (!rows_read)
        throw_png_error();
    return to_image(shape, bytes);
}

} // namespace

std::string encode_png(const multi_array<unsigned int, 2>& image) {
    // Default properties carry not-a-date-time, so the file is stamped with the current time.
    return encode_png(image, image_properties());
}

std::string encode_png(const multi_array<unsigned int, 2>& image, const image_properties& properties) {
    const box<int, 2>& bounds = image.bounds();
    // This is true only when min and max coincide, as for a 0 x 0 image.
    if (bounds.min == bounds.max)
        return std::string();
    // The structs, buffers, time and texts all exist before png_guarded, for the same reason as in
    // read_png.
    const png_write_structs s;
    std::vector<unsigned char> bytes = argb_bytes(image);
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = bytes.data() + y * std::size_t(image.width()) * 4;
    png_time time = png_time_of(properties.time);
    std::vector<png_text> texts = text_chunks(properties);
    std::string out;
    const bool written = png_guarded(s.png(), [&] {
        png_set_write_fn(s.png(), &out, write_to_string, flush_nothing);
        png_set_IHDR(s.png(), s.info(), png_uint_32(image.width()), png_uint_32(image.height()), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_tIME(s.png(), s.info(), &time);
        if (!texts.empty())
            png_set_text(s.png(), s.info(), texts.data(), int(texts.size()));
        png_write_info(s.png(), s.info());
        // Set after the info chunks are written. It makes libpng take the in-memory A,R,G,B rows
        // and write them as R,G,B,A.
        png_set_swap_alpha(s.png());
        png_write_image(s.png(), rows.data());
        png_write_end(s.png(), s.info());
    });
    if (!written)
        throw_png_error();
    return out;
}

multi_array<unsigned int, 2> decode_png(const std::string& data) {
    // Empty input returns before the signature check.
    if (data.empty())
        return multi_array<unsigned int, 2>();
    const png_read_structs s;
    return read_png(s, data);
}

image_properties decode_png_properties(const std::string& data) {
    if (data.empty())
        return image_properties();
    const png_read_structs s;
    // The whole image is decoded and then dropped, so only a readable file yields properties, and
    // chunks after the image data are included.
    read_png(s, data);
    return properties_of(s.png(), s.info());
}

} // namespace corvane
