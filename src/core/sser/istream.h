#pragma once

#include "core/sser/decoder.h"
#include "core/sser/value.h"

#include <boost/none_t.hpp>

#include <cstdint>
#include <string>

namespace corvane::sser {

// Reads values, their parts and whole documents from crss bytes or JSON text, told
// apart by the first byte. A stream over empty data has no decoder and reads as data
// at its end.
class istream {
public:
    explicit istream(const std::string& data);

    // Opens the document array and reads its type and version; a non-empty expected
    // type must match.
    void begin_document(const qstring& expected_type);
    // Skips the content not read and closes the document array.
    void end_document();

    element_type get_element_type() const;
    // The decoder, or a failure at the end of the data when there is none.
    sser::decoder& source();
    [[noreturn]] void fail(const std::string& message) const;

    boost::intrusive_ptr<sser::decoder> decoder;
    qstring document_type;
    std::int32_t document_version = 0;
};

istream& operator>>(istream& in, bool& b);
istream& operator>>(istream& in, long& v);
istream& operator>>(istream& in, std::string& s);
istream& operator>>(istream& in, qstring& s);
// Consumes a null element; anything else fails with "Expected null.".
istream& operator>>(istream& in, const boost::none_t&);
// Reads one whole value; a key that occurs twice in an object keeps its last value.
istream& operator>>(istream& in, value& v);

} // namespace corvane::sser
