/*
 * Writes RIFF data into an in-memory string stream. Each chunk, list or header starts with an id
 * and a zero size placeholder, and the placeholder's stream position is pushed on open_chunks_.
 * close_chunk pops the innermost position, seeks back to write the real size and returns to the
 * end. The header opened by the constructor is the outermost entry, so it must be closed last.
 */
#include "util/riff_writer.h"

#include "util/exception.h"
#include "util/save_load.h"

#include <string_view>

namespace corvane {

namespace {

// For example, "ab" gives 0x6261, and "RIFF" puts 'R' in the lowest byte.
constexpr unsigned int four_cc(std::string_view text) {
    unsigned int value = 0;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i)
        value |= static_cast<unsigned int>(static_cast<unsigned char>(text[i])) << (8 * i);
    return value;
}

constexpr unsigned int riff_code = four_cc("RIFF");
constexpr unsigned int list_code = four_cc("LIST");

} // namespace

riff_writer::riff_writer(qstring form_type) : riff_writer(code(form_type.str())) {}

// stream_ binds to output_, which is declared first and so already built.
riff_writer::riff_writer(unsigned int form_type) : stream_(output_) {
    init(form_type);
}

unsigned int riff_writer::code(const std::string& text) {
    return four_cc(text);
}

void riff_writer::init(unsigned int form_type) {
    begin(riff_code);
    save(stream_, form_type);
}

std::ostream& riff_writer::open_chunk(qstring id) {
    return open_chunk(code(id.str()));
}

std::ostream& riff_writer::open_chunk(unsigned int id) {
    begin(id);
    return stream_;
}

void riff_writer::open_list(qstring list_type) {
    open_list(code(list_type.str()));
}

void riff_writer::open_list(unsigned int list_type) {
    begin(list_code);
    save(stream_, list_type);
}

// Writes the id and a zero size, remembering where the size goes.
void riff_writer::begin(unsigned int id) {
    save(stream_, id);
    open_chunks_.push_back(position());
    save(stream_, 0u);
}

std::uint32_t riff_writer::position() {
    const std::streampos pos = stream_.tellp();
    // A failed stream reads as 0xFFFFFFFF.
    return stream_.fail() || pos < 0 ? 0xFFFFFFFFu
                                     : static_cast<std::uint32_t>(static_cast<std::streamoff>(pos));
}

void riff_writer::close_chunk() {
    if (open_chunks_.empty())
        BOOST_THROW_EXCEPTION(error("RIFF writer: no open chunk to close"));
    const std::uint32_t end = position();
    const auto size_field = static_cast<std::uint32_t>(open_chunks_.back());
    stream_.seekp(size_field);
    // The size counts the bytes after the size field: a size field at 4 with the end at 20 gives
    // 12.
    save(stream_, static_cast<unsigned int>(end - size_field - 4));
    stream_.seekp(end);
    open_chunks_.pop_back();
    // The pad byte follows the size already written and is not counted in it.
    if (stream_.fail() || (end & 1) != 0)
        save(stream_, static_cast<unsigned char>(0));
}

} // namespace corvane
