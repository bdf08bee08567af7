/*
 * Picks a decoder from the first byte of the data and reads through it. The extraction operators
 * read scalars straight from the decoder, while a whole value goes through a tree_reader that
 * walks containers recursively. A document is an array holding its type, its version and then its
 * content. begin_document opens it, and end_document skips any content not read before closing it.
 * With no decoder, every read fails at the end of the data.
 */
#include "core/sser/istream.h"

#include "core/sser/crss_decoder.h"
#include "core/sser/crss_format.h"
#include "core/sser/json_decoder.h"
#include "util/exception.h"

#include <limits>
#include <vector>

namespace corvane::sser {

namespace {

const char* const past_end_message = "Attempt to read past end of stream.";

decoder_ptr make_decoder(const std::string& data) {
    if (data.empty())
        return nullptr;
    // Data starting with the first byte of the crss signature is read as crss, anything else as
    // JSON text.
    if (data[0] == crss::signature[0])
        return new crss_decoder(data);
    return new json_decoder(data);
}

// Reads one whole value tree. The elements of the arrays being read wait on one shared
// stack, so every array is allocated once at its final size; containers are filled where
// they stand and values only ever move, which costs no allocation.
class tree_reader {
public:
    explicit tree_reader(sser::decoder& d) : d_(d) {}

    void read(value& v) {
        switch (d_.get_element_type()) {
        // A null is consumed with skip_element, since decoders have no read for it; an end where a
        // value belongs falls through to the failure.
        case element_type::null:
            d_.skip_element();
            v = value();
            return;
        case element_type::boolean:
            v = d_.read_bool();
            return;
        case element_type::integer:
            v = d_.read_int();
            return;
        case element_type::string:
            v = d_.read_qstring();
            return;
        case element_type::array:
            // The value is made an empty array first, so the elements are read straight into it
            // where it stands.
            v = array();
            read_array(boost::get<array>(v));
            return;
        case element_type::object:
            v = object();
            read_object(boost::get<object>(v));
            return;
        case element_type::end:
            break;
        }
        d_.fail("Expected value.");
    }

private:
    void read_array(array& a) {
        d_.begin_array();
        // This array's elements sit on pending_ above first, and nested arrays push and trim their
        // own elements above that. For [1,[2,3],4], the inner array takes 2 and 3 from positions 1
        // and 2 and trims back to 1. The outer array then moves 1, the inner array and 4 into
        // storage reserved for exactly 3.
        const std::size_t first = pending_.size();
        while (d_.get_element_type() != element_type::end) {
            value element;
            read(element);
            pending_.push_back(std::move(element));
        }
        d_.end_array();
        a.reserve(pending_.size() - first);
        for (std::size_t i = first; i < pending_.size(); ++i)
            a.push_back(std::move(pending_[i]));
        pending_.resize(first);
    }

    void read_object(object& o) {
        d_.begin_object();
        while (d_.get_element_type() != element_type::end)
            read(o.try_emplace(d_.read_qstring()).first->second);
        d_.end_object();
    }

    sser::decoder& d_;
    std::vector<value> pending_;
};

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
    // The version is read as a long and must fit 32 bits before it is narrowed.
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
    // A fresh tree_reader per value gives each read its own pending stack.
    tree_reader(*in.decoder).read(v);
    return in;
}

} // namespace corvane::sser
