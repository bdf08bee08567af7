/*
 * Loads a translation catalogue from a binary stream and answers lookups from it. read checks the
 * magic word, which also sets the byte order for every later word, then checks for revision 0,
 * then reads the count and the offsets of the originals and translations tables. Each table holds
 * count (length, offset) pairs, and each pair points to a string that is read and stored, the
 * translation keyed by its original. translate returns the input itself when no translation is
 * known.
 */
#include "util/i18n/string_table.h"

#include "util/bin_istream.h"
#include "util/log.h"
#include "util/save_load.h"

#include <cstdint>
#include <istream>
#include <vector>

namespace corvane {

namespace {

constexpr std::uint32_t mo_magic = 0x950412DE;
constexpr std::uint32_t mo_magic_swapped = 0xDE120495;

const char* const cut_short_message = "String table cut short.";
const char* const out_of_bounds_message = "String table entry lies outside the data.";

// Reverses the four bytes: 0x11223344 becomes 0x44332211, and mo_magic becomes mo_magic_swapped.
std::uint32_t byte_swapped(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

struct string_span {
    std::uint32_t length;
    std::uint32_t offset;
};

// Reads the fields of one catalogue. Every read is checked and every place the
// catalogue points to must lie inside the data, so a damaged file fails cleanly.
class mo_reader {
public:
    explicit mo_reader(bin_istream& in) : in_(in), size_(data_size()) {}

    std::uint32_t read_word();
    void set_swapped(bool swapped) { swapped_ = swapped; }
    std::vector<string_span> read_spans(std::uint32_t table, std::uint32_t count);
    std::string read_string(const string_span& span);

private:
    std::uint64_t data_size() const;
    void seek(std::uint64_t offset, std::uint64_t length);
    void check_read() const;

    bin_istream& in_;
    const std::uint64_t size_;
    bool swapped_ = false;
};

std::uint64_t mo_reader::data_size() const {
    std::istream& s = in_.stream();
    // Seeks to the end to measure the stream, then back to the start position, so reading
    // continues from where it began.
    const auto start = s.tellg();
    s.seekg(0, std::ios::end);
    const auto end = s.tellg();
    s.seekg(start);
    if (start < 0 || end < 0 || !s)
        in_.fail(cut_short_message);
    return static_cast<std::uint64_t>(end);
}

void mo_reader::check_read() const {
    if (!in_.stream())
        in_.fail(cut_short_message);
}

std::uint32_t mo_reader::read_word() {
    unsigned int value = 0;
    // The word is loaded in native order, so the magic is compared against both orders, and
    // set_swapped then makes later words match the file.
    load(in_.stream(), value);
    check_read();
    return swapped_ ? byte_swapped(value) : value;
}

void mo_reader::seek(std::uint64_t offset, std::uint64_t length) {
    // Compares without forming offset + length, which could wrap. With size 100, offset 96 and
    // length 8, the check 8 > 100 - 96 fails the seek.
    if (offset > size_ || length > size_ - offset)
        in_.fail(out_of_bounds_message);
    in_.stream().seekg(static_cast<std::streamoff>(offset));
    check_read();
}

std::vector<string_span> mo_reader::read_spans(std::uint32_t table, std::uint32_t count) {
    // The product is taken in 64 bits so even the largest count cannot wrap, and the whole table
    // is checked before count spans are allocated.
    seek(table, std::uint64_t{8} * count);
    std::vector<string_span> spans(count);
    for (string_span& span : spans) {
        span.length = read_word();
        span.offset = read_word();
    }
    return spans;
}

std::string mo_reader::read_string(const string_span& span) {
    seek(span.offset, span.length);
    // Only length bytes are read, so any terminator after a string stays out of the text.
    std::string text(span.length, '\0');
    in_.stream().read(text.data(), static_cast<std::streamsize>(text.size()));
    check_read();
    return text;
}

} // namespace

string_table::string_table(qstring language, bin_istream& in) : language_(std::move(language)) {
    read(in);
}

void string_table::read(bin_istream& in) {
    mo_reader reader(in);
    const std::uint32_t magic = reader.read_word();
    // A wrong magic number or revision is logged, and no entries are read from this stream.
    if (magic != mo_magic && magic != mo_magic_swapped) {
        log_error("String table missing magic number.");
        return;
    }
    reader.set_swapped(magic == mo_magic_swapped);
    const std::uint32_t revision = reader.read_word();
    if (revision != 0) {
        log_error("Unsupported string table version number: %s", revision);
        return;
    }
    const std::uint32_t count = reader.read_word();
    const std::uint32_t originals_table = reader.read_word();
    const std::uint32_t translations_table = reader.read_word();
    const std::vector<string_span> originals = reader.read_spans(originals_table, count);
    const std::vector<string_span> translations = reader.read_spans(translations_table, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        qstring original(reader.read_string(originals[i]));
        // insert_or_assign lets a later entry with the same original replace an earlier one.
        translations_.insert_or_assign(std::move(original), qstring(reader.read_string(translations[i])));
    }
}

const qstring& string_table::translate(const qstring& text) const {
    // The empty text is returned as it is, without a lookup.
    if (text.empty())
        return text;
    const auto found = translations_.find(text);
    return found == translations_.end() ? text : found->second;
}

const qstring& string_table::translate(const qstring& text, unsigned long) const {
    return translate(text);
}

std::string string_table::translate(const std::string& text) const {
    // The returned reference may point to interned itself, so it becomes the std::string result
    // before interned goes out of scope.
    const qstring interned(text);
    return translate(interned);
}

} // namespace corvane
