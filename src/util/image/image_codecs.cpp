/*
 * Picks an image encoder or decoder by file extension from one fixed table and sends the call to
 * it. An extension missing from the table, or one whose entry lacks the needed direction, logs a
 * warning and uses the bitmap codec instead.
 */
#include "util/image/image_codecs.h"

#include "util/image/bitmap_codec.h"
#include "util/image/bmp_codec.h"
#include "util/image/c5p_codec.h"
#include "util/image/png_codec.h"
#include "util/log.h"

#include <map>

namespace corvane {

namespace {

using image_encoder = std::string (*)(const multi_array<unsigned int, 2>&);
using image_decoder = multi_array<unsigned int, 2> (*)(const std::string&);

struct image_codec {
    image_encoder encode = nullptr;
    image_decoder decode = nullptr;
};

const std::map<std::string, image_codec>& codecs() {
    // Built once, on first use. The png encoder is overloaded, so the cast picks the one-argument
    // form. The c5p entry can only decode, so encoding with "c5p" takes the fallback and logs the
    // unrecognized-extension warning.
    static const std::map<std::string, image_codec> table = {
        {"png", {static_cast<image_encoder>(&encode_png), &decode_png}},
        {"bmp", {&encode_bmp, &decode_bmp}},
        {"bitmap", {&encode_bitmap, &decode_bitmap}},
        {"c5p", {nullptr, static_cast<image_decoder>(&decode_c5p)}},
    };
    return table;
}

const image_codec* find_codec(const std::string& extension) {
    const auto found = codecs().find(extension);
    return found == codecs().end() ? nullptr : &found->second;
}

void warn_unrecognized(const std::string& extension) {
    log_warning("Unrecognized image file extension: '%s'.", extension);
}

} // namespace

// Example: extension "PNG" is not found, since keys are lowercase and lookup is exact, so the
// result is bitmap bytes plus a warning.
std::string encode_image(const multi_array<unsigned int, 2>& image, const std::string& extension) {
    const image_codec* codec = find_codec(extension);
    if (codec != nullptr && codec->encode != nullptr)
        return codec->encode(image);
    warn_unrecognized(extension);
    return encode_bitmap(image);
}

multi_array<unsigned int, 2> decode_image(const std::string& data, const std::string& extension) {
    const image_codec* codec = find_codec(extension);
    if (codec != nullptr && codec->decode != nullptr)
        return codec->decode(data);
    warn_unrecognized(extension);
    return decode_bitmap(data);
}

// True for any table entry, including the decode-only "c5p".
bool is_valid_image_extension(const std::string& extension) {
    return find_codec(extension) != nullptr;
}

} // namespace corvane
