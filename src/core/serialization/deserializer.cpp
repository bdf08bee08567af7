/*
 * Implements the deserializer. The first byte of the document selects the text or crss decoder.
 * Each object pointer is read as one of four things: null, a static object looked up by name, a
 * reference to an already numbered object, or an inline object built through load_object_by_value.
 * An inline object's number is reserved before its factory runs, and the object's base constructor
 * fills that slot through register_object. finish then runs finish_deserialization on each loaded
 * object, followed by the deferred actions.
 */
#include "core/serialization/deserializer.h"

#include "core/serialization/crss_decoder.h"
#include "core/serialization/serializable_class.h"
#include "core/serialization/text_decoder.h"
#include "core/sser/nesting.h"
#include "util/exception.h"
#include "util/i18n/istring.h"
#include "util/image/color_transform.h"

namespace corvane {

namespace {

boost::intrusive_ptr<serialization_detail::decoder> make_decoder(const std::string& document,
                                                                 const qstring& serialization_id) {
    // An empty document, like any whose first byte is not "[", goes to the crss decoder.
    if (!document.empty() && document[0] == '[')
        return new serialization_detail::text_decoder(document, serialization_id);
    return new serialization_detail::crss_decoder(document, serialization_id);
}

} // namespace

deserializer::deserializer(const std::string& document, const qstring& serialization_id)
    : dec(make_decoder(document, serialization_id)) {}

deserializer::~deserializer() = default;

// The depth is checked before it grows. fail never returns, so a refused level is never counted
// and never undone.
deserializer::nesting::nesting(deserializer& d) : d(d) {
    if (d.depth >= sser::max_nesting_depth)
        d.decoder().fail(sser::nesting_depth_message);
    ++d.depth;
}

void deserializer::add_static_object(const std::string& name, gc_ptr<serializable> object) {
    // A second object under the same name replaces the first.
    static_objects[name] = std::move(object);
}

const gc_ptr<serializable>* deserializer::find_static_object(const std::string& name) const {
    const auto found = static_objects.find(name);
    return found == static_objects.end() ? nullptr : &found->second;
}

void deserializer::defer(boost::function<void()> action) {
    deferred_actions.push_back(std::move(action));
}

// The checks run in this order, and anything that is not null, a static object or a reference is
// read as an inline object.
gc_ptr<serializable> deserializer::read_object_ptr() {
    serialization_detail::decoder& d = *dec;
    if (d.is_null()) {
        d.read_null();
        return nullptr;
    }
    if (d.is_static_object()) {
        const qstring name = d.read_static_object();
        const gc_ptr<serializable>* object = find_static_object(name.str());
        // An unknown static name yields null rather than a failure.
        return object ? *object : nullptr;
    }
    if (d.is_object_reference()) {
        // A negative number wraps to a huge index and is out of range like any other.
        const auto number = static_cast<std::size_t>(d.read_object_reference());
        // at throws for a number not reserved yet: with slots 0 and 1 reserved, reference 2 fails.
        // A reserved slot that has not been registered yet yields null.
        return loaded_objects.at(number);
    }
    return read_inline_object();
}

gc_ptr<serializable> deserializer::read_inline_object() {
    // The number is the count before the slot is added. With 3 objects loaded, the new one is
    // number 3 and takes slot 3.
    const int number = static_cast<int>(loaded_objects.size());
    loaded_objects.emplace_back();
    const qstring class_id = dec->begin_inline_object(number);
    // Saved and restored so that inline objects read while this factory runs register under their
    // own numbers.
    const int outer = registering;
    registering = number;
    gc_ptr<serializable> object;
    try {
        object = load_object_by_value(*this, class_id);
    } catch (...) {
        registering = outer;
        throw;
    }
    registering = outer;
    // A factory that did not register its object still numbers it.
    if (!loaded_objects[number])
        loaded_objects[number] = object;
    dec->end_inline_object();
    return object;
}

// An object read outside an inline object (by load_object) has no number to take.
void deserializer::register_object(gc_ptr<serializable> object) {
    // Outside any inline object, registering stays at -1 and the call is ignored.
    if (registering < 0)
        return;
    loaded_objects[registering] = std::move(object);
    // Cleared so that only the first registration during one factory call takes the slot.
    registering = -1;
}

void deserializer::finish() {
    // Closes the header array before any object finishes.
    dec->finish();
    // Objects may load more while they finish; index, never iterate.
    for (std::size_t i = 0; i < loaded_objects.size(); ++i)
        if (const gc_ptr<serializable> object = loaded_objects[i])
            object->finish_deserialization(*this);
    // Deferred actions run only after every finish_deserialization, in the order they were
    // deferred, including any deferred along the way.
    for (std::size_t i = 0; i < deferred_actions.size(); ++i)
        deferred_actions[i]();
}

deserializer& operator>>(deserializer& d, bool& value) {
    value = d.decoder().read_bool();
    return d;
}

deserializer& operator>>(deserializer& d, std::string& value) {
    value = d.decoder().read_string().str();
    return d;
}

deserializer& operator>>(deserializer& d, qstring& value) {
    value = d.decoder().read_string();
    return d;
}

deserializer& operator>>(deserializer& d, double& value) {
    value = d.decoder().read_double();
    return d;
}

// An istring is read as its text, its translatable flag, its count, and an array of arguments that
// are themselves istrings. Each nesting level counts against the maximum depth.
deserializer& operator>>(deserializer& d, istring& value) {
    const deserializer::nesting level(d);
    serialization_detail::decoder& in = d.decoder();
    value.text = in.read_string();
    value.translatable = in.read_bool();
    value.count = in.read_uint();
    value.args.clear();
    in.begin_array();
    while (!in.is_end()) {
        istring argument;
        d >> argument;
        value.args.push_back(std::move(argument));
    }
    in.end_array();
    return d;
}

deserializer& operator>>(deserializer& d, brightloom::color_transform& value) {
    for (unsigned char& c : value.coefficients) {
        // Each coefficient is read as an unsigned integer and must fit a byte: 255 passes, 256
        // fails.
        const std::uint64_t v = d.decoder().read_uint();
        if (v > 255)
            d.decoder().fail("Unsigned integer out of range for type");
        c = static_cast<unsigned char>(v);
    }
    return d;
}

} // namespace corvane
