/*
 * Copies a document from one encoding to another in a single pass. It asks the reader for the next
 * element's type, reads that element and writes the same element to an encoder for the target. A
 * stack of open container kinds decides whether an end closes an object or an array. An end with
 * nothing open finishes the copy.
 */
#include "core/sser/transcode.h"

#include "core/sser/istream.h"
#include "core/sser/ostream.h"

#include <boost/container/vector.hpp>

namespace corvane::sser {

std::string transcode(const std::string& data, encodings::type target) {
    istream in(data);
    ostream out(target);
    encoder& e = *out.encoder;
    // The open containers, innermost last: true for an object.
    boost::container::vector<bool> open;
    for (;;) {
        switch (in.get_element_type()) {
        case element_type::null:
            in.source().skip_element();
            // Null carries no payload, so it is only skipped.
            e.write_null();
            break;
        case element_type::boolean:
            e.write_bool(in.source().read_bool());
            break;
        case element_type::integer:
            e.write_int(in.source().read_int());
            break;
        case element_type::string:
            e.write_string(in.source().read_qstring());
            break;
        case element_type::array:
            in.source().begin_array();
            // The element count is unknown until the container has been read, so -1.
            e.begin_array(-1);
            open.push_back(false);
            break;
        case element_type::object:
            in.source().begin_object();
            e.begin_object(-1);
            open.push_back(true);
            break;
        case element_type::end:
            if (open.empty())
                return out.get_result();
            if (open.back()) {
                in.source().end_object();
                e.end_object();
            } else {
                in.source().end_array();
                e.end_array();
            }
            open.pop_back();
            break;
        }
    }
}

} // namespace corvane::sser
