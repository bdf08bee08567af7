/*
 * Gives the serializable test classes their reading constructors and serialize bodies, and
 * registers plain, node, holder, throwing and failing_reader under the names written documents
 * show, such as "c" or "node". Each reading constructor consumes fields in the order its serialize
 * writes them.
 */
#include "serialization_test_support.h"

#include "core/serialization/serializable_class.h"

namespace corvane::test {

node::node(deserializer& in) : serializable(in) {
    value = in.decoder().read_int();
    next = in.read_object_ptr();
}

void node::serialize(serializer& out) const {
    out.encoder().write_int(value);
    out.write_object_ptr(next);
}

holder::holder(deserializer& in) : serializable(in) {
    in >> message >> colors >> text >> number;
}

void holder::serialize(serializer& out) const {
    out << message << colors << text << number;
}

void throwing::serialize(serializer& out) const {
    out << std::string("partly written");
    BOOST_THROW_EXCEPTION(data_error("cannot write this"));
}

failing_reader::failing_reader(deserializer& in) : serializable(in) {
    next = in.read_object_ptr();
    // The failure comes after next is read, so reading stops with a reference already held.
    in.decoder().fail("refused");
}

namespace {

const serializable_class<plain> plain_class("c");
const serializable_class<node> node_class("node");
const serializable_class<holder> holder_class("holder");
const serializable_class<throwing> throwing_class("throwing");
const serializable_class<failing_reader> failing_class("failing");

} // namespace

} // namespace corvane::test
