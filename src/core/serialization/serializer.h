#pragma once

#include "core/serialization/encoder.h"
#include "core/serialization/object_numbers.h"
#include "core/serialization/serializable.h"

#include <boost/container/vector.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <string>
#include <unordered_map>

namespace corvane {

class istring;
namespace brightloom {
class color_transform;
}

enum class serialization_format : int { text = 0, crss = 1 };

// Writes a graph of serializable objects with plain values into one document, in text
// or crss form. An object is written whole the first time it is met and then as a
// reference to its number, so shared objects and cycles survive; objects both sides
// know by name (static objects) are written by name.
class serializer {
public:
    // The crss form when crss is true, else text.
    serializer(std::string& out, const std::string& serialization_id, bool crss);
    serializer(std::string& out, const std::string& serialization_id, serialization_format format);
    ~serializer();
    serializer(const serializer&) = delete;
    serializer& operator=(const serializer&) = delete;

    void write_byte(unsigned char value) { encoder().write_byte(value); }
    void write_bytes(const unsigned char* bytes, int count) { encoder().write_bytes(bytes, count); }
    void write_object_ptr(const gc_ptr<serializable>& object);
    // Closes the document and appends it to the output; once, after the last element.
    void finish();

    // Elements that no operation here forwards (fields, integers, arrays).
    serialization_detail::encoder& encoder() const { return *enc; }

    // Writes the object by this name wherever it is met.
    void add_static_object(const serializable* object, const std::string& name);

    // Opens one level of nested writing; serialization_error past the deepest level.
    class nesting {
    public:
        explicit nesting(serializer& s);
        ~nesting() { --s.depth; }
        nesting(const nesting&) = delete;
        nesting& operator=(const nesting&) = delete;

    private:
        serializer& s;
    };

private:
    void write_inline(const gc_ptr<serializable>& object, const qstring& class_id);

    std::unordered_map<const serializable*, std::string> static_object_names;
    std::string& out;
    boost::intrusive_ptr<serialization_detail::encoder> enc;
    boost::container::vector<gc_ptr<serializable>> written_objects;
    // Number by object, so finding a written object costs the same however many there are.
    serialization_detail::object_numbers object_numbers;
    int depth = 0;
};

serializer& operator<<(serializer& s, bool value);
serializer& operator<<(serializer& s, const char* value);
serializer& operator<<(serializer& s, const std::string& value);
serializer& operator<<(serializer& s, const qstring& value);
serializer& operator<<(serializer& s, double value);
serializer& operator<<(serializer& s, const istring& value);
serializer& operator<<(serializer& s, const brightloom::color_transform& value);

} // namespace corvane
