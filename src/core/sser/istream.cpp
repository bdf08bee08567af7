#include "core/sser/istream.h"

#include "core/sser/crss_decoder.h"
#include "core/sser/crss_format.h"
#include "core/sser/json_decoder.h"
#include "util/exception.h"

#include <limits>

namespace corvane::sser {

namespace {

const char* const past_end_message = "Attempt to read past end of stream.";

decoder_ptr make_decoder(const std::string& data) {
    if (data.empty())
        return nullptr;
    if (data[0] == crss::signature[0])
        return new crss_decoder(data);
    return new json_decoder(data);
}

void read_value(sser::decoder& d, value& v);

void read_array(sser::decoder& d, array& a) {
    a.clear();
    d.begin_array();
    while (d.get_element_type() != element_type::end) {
        // Growing by doubling from four elements: small arrays take one allocation, and
        // growing moves nested containers (which allocates) fewer times.
        if (a.size() == a.capacity())
            a.reserve(a.empty() ? 4 : 2 * a.size());
        a.emplace_back();
        read_value(d, a.back());
    }
    d.end_array();
}

void read_object(sser::decoder& d, object& o) {
    o.clear();
    d.begin_object();
    while (d.get_element_type() != element_type::end) {
        const qstring key = d.read_qstring();
        read_value(d, o[key]);
    }
    d.end_object();
}

void read_value(sser::decoder& d, value& v) {
    switch (d.get_element_type()) {
    case element_type::null:
        d.skip_element();
        v = value();
        return;
    case element_type::boolean:
        v = d.read_bool();
        return;
    case element_type::integer:
        v = d.read_int();
        return;
    case element_type::string:
        v = d.read_qstring();
        return;
    case element_type::array: {
        array a;
        read_array(d, a);
        v = std::move(a);
        return;
    }
    case element_type::object: {
        object o;
        read_object(d, o);
        v = std::move(o);
        return;
    }
    case element_type::end:
        break;
    }
    d.fail("Expected value.");
}

} // namespace

istream::istream(const std::string& data) : decoder(make_decoder(data)) {}

element_type istream::get_element_type() const {
    return decoder ? decoder->get_element_type() : element_type::end;
}

sser::decoder& istream::source() {
    if (!decoder)
        fail(past_end_message);
    return *decoder;
}

void istream::fail(const std::string& message) const {
    if (decoder)
        decoder->fail(message);
    BOOST_THROW_EXCEPTION(parse_error(0, message));
}

void istream::begin_document(const qstring& expected_type) {
    source().begin_array();
    *this >> document_type;
    const long version = source().read_int();
    if (version < std::numeric_limits<std::int32_t>::min() || version > std::numeric_limits<std::int32_t>::max())
        fail("Number out of range");
    document_version = static_cast<std::int32_t>(version);
    if (!expected_type.empty() && expected_type != document_type)
        fail("Invalid document type.");
}

void istream::end_document() {
    while (get_element_type() != element_type::end)
        source().skip_element();
    source().end_array();
}

istream& operator>>(istream& in, bool& b) {
    b = in.source().read_bool();
    return in;
}

istream& operator>>(istream& in, long& v) {
    v = in.source().read_int();
    return in;
}

istream& operator>>(istream& in, std::string& s) {
    s = in.source().read_string();
    return in;
}

istream& operator>>(istream& in, qstring& s) {
    s = in.source().read_qstring();
    return in;
}

istream& operator>>(istream& in, const boost::none_t&) {
    if (in.get_element_type() != element_type::null)
        in.fail("Expected null.");
    in.source().skip_element();
    return in;
}

istream& operator>>(istream& in, value& v) {
    if (!in.decoder)
        in.fail("Expected value.");
    read_value(*in.decoder, v);
    return in;
}

} // namespace corvane::sser
