/*
 * Builds the encoder for the requested encoding and forwards each write to it: scalars go straight
 * through, and a value tree is walked by a visitor that opens each array or object, writes its
 * elements and closes it. A document is an array opened by begin_document with the type and
 * version as its first two elements. Content written afterwards lands inside that array until
 * end_document closes it, so the two calls must bracket all content.
 */
#include "core/sser/ostream.h"

#include "core/sser/crss_encoder.h"
#include "core/sser/json_encoder.h"

namespace corvane::sser {

namespace {

// Any encoding other than json gets the crss encoder.
encoder_ptr make_encoder(encodings::type encoding) {
    if (encoding == encodings::json)
        return new json_encoder;
    return new crss_encoder;
}

// Writes one value through the encoder, recursively.
class value_writer : public boost::static_visitor<> {
public:
    explicit value_writer(sser::encoder& e) : e_(e) {}

    void operator()(dummy_t) const { e_.write_null(); }
    void operator()(bool b) const { e_.write_bool(b); }
    void operator()(long v) const { e_.write_int(v); }
    void operator()(const qstring& s) const { e_.write_string(s); }
    void operator()(const array& a) const {
        // The json encoder ignores this count.
        e_.begin_array(static_cast<int>(a.size()));
        for (const value& element : a)
            boost::apply_visitor(*this, element.variant());
        e_.end_array();
    }
    void operator()(const object& o) const {
        e_.begin_object(static_cast<int>(o.size()));
        // Keys come out in the unordered map's iteration order, which need not match the order
        // they were inserted in.
        for (const auto& [key, element] : o) {
            // The key is written as an ordinary string; the encoder tells keys from values by
            // their position, alternating key and value inside an object.
            e_.write_string(key);
            boost::apply_visitor(*this, element.variant());
        }
        e_.end_object();
    }

private:
    sser::encoder& e_;
};

} // namespace

ostream::ostream(encodings::type encoding) : encoder(make_encoder(encoding)) {}

void ostream::begin_document(const qstring& type, int version) {
    document_type = type;
    document_version = version;
    // The document's length is not known here because its content follows, hence -1.
    encoder->begin_array(-1);
    encoder->write_string(type);
    encoder->write_int(version);
}

void ostream::end_document() {
    encoder->end_array();
}

ostream& operator<<(ostream& out, const qstring& s) {
    out.encoder->write_string(s);
    return out;
}

// Text is turned into a qstring first so that every string is written through that one overload.
ostream& operator<<(ostream& out, const std::string& s) {
    return out << qstring(s);
}

ostream& operator<<(ostream& out, const char* s) {
    return out << qstring(s);
}

ostream& operator<<(ostream& out, bool b) {
    out.encoder->write_bool(b);
    return out;
}

ostream& operator<<(ostream& out, long v) {
    out.encoder->write_int(v);
    return out;
}

ostream& operator<<(ostream& out, boost::none_t) {
    out.encoder->write_null();
    return out;
}

ostream& operator<<(ostream& out, const value& v) {
    boost::apply_visitor(value_writer(*out.encoder), v.variant());
    return out;
}

} // namespace corvane::sser
