#pragma once

#include "core/sser/encoder.h"
#include "core/sser/encodings.h"
#include "core/sser/value.h"

#include <boost/none_t.hpp>

#include <cstdint>
#include <string>

namespace corvane::sser {

// Writes values, their parts and whole documents in the encoding it is made with.
class ostream {
public:
    explicit ostream(encodings::type encoding);

    // A document is an array of its type, its version and then its content.
    void begin_document(const qstring& type, int version);
    void end_document();

    std::string get_result() const { return encoder->get_result(); }

    boost::intrusive_ptr<sser::encoder> encoder;
    qstring document_type;
    std::int32_t document_version = 0;
};

ostream& operator<<(ostream& out, const qstring& s);
ostream& operator<<(ostream& out, const std::string& s);
ostream& operator<<(ostream& out, const char* s);
ostream& operator<<(ostream& out, bool b);
ostream& operator<<(ostream& out, long v);
ostream& operator<<(ostream& out, boost::none_t);
// Writes one whole value; throws error for one nested deeper than the limit.
ostream& operator<<(ostream& out, const value& v);

} // namespace corvane::sser
