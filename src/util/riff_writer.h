#pragma once

#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace corvane {

// Builds a RIFF file in memory: a header with a form type, then nested chunks and
// lists whose size fields are filled in as each is closed. The caller writes chunk
// data itself through stream(). Stream failures show only in the stream's state.
class riff_writer {
public:
    explicit riff_writer(qstring form_type);
    explicit riff_writer(unsigned int form_type);
    riff_writer(const riff_writer&) = delete;
    riff_writer& operator=(const riff_writer&) = delete;

    // The four-character code of a text: its first four bytes, the first in the lowest
    // byte; a shorter text is padded with zero bytes.
    static unsigned int code(const std::string& text);

    std::ostream& open_chunk(qstring id);
    std::ostream& open_chunk(unsigned int id);
    void open_list(qstring list_type);
    void open_list(unsigned int list_type);
    // Fixes the size of the innermost open chunk, list or, last, the RIFF header, and
    // pads odd data with a zero byte. Throws error when nothing is open.
    void close_chunk();

    std::ostream& stream() { return stream_; }
    std::string str() const { return output_.str(); }

private:
    void init(unsigned int form_type);
    void begin(unsigned int id);
    std::uint32_t position();

    boost::container::vector<std::uint64_t> open_chunks_;
    std::ostringstream output_;
    std::ostream& stream_;
};

} // namespace corvane
