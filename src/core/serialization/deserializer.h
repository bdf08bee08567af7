#pragma once

#include "core/serialization/decoder.h"
#include "core/serialization/serializable.h"

#include <boost/container/vector.hpp>
#include <boost/function.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <deque>
#include <string>
#include <unordered_map>

namespace corvane {

class istring;
namespace brightloom {
class color_transform;
}

// Reads a document written by serializer, in either form (a first byte "[" means text),
// and rebuilds its object graph: objects through the factories of the class registry,
// references by number, static objects by name. Elements are read in writing order;
// finish ends the document and lets every loaded object finish its setup.
class deserializer {
public:
    deserializer(const std::string& document, const qstring& serialization_id);
    ~deserializer();
    deserializer(const deserializer&) = delete;
    deserializer& operator=(const deserializer&) = delete;

    gc_ptr<serializable> read_object_ptr();
    // Stores the object under the number being read; called by the serializable base
    // constructor that takes a deserializer.
    void register_object(gc_ptr<serializable> object);
    // Ends the document, then runs every loaded object's finish_deserialization and the
    // deferred actions, in order.
    void finish();

    // Elements that no operation here forwards (fields, integers, arrays, queries).
    serialization_detail::decoder& decoder() const { return *dec; }

    void add_static_object(const std::string& name, gc_ptr<serializable> object);
    // The static object of that name, or null when there is none.
    const gc_ptr<serializable>* find_static_object(const std::string& name) const;
    // Runs after every object has finished its setup.
    void defer(boost::function<void()> action);

    // Opens one level of nested reading; fails past the deepest level.
    class nesting {
    public:
        explicit nesting(deserializer& d);
        ~nesting() { --d.depth; }
        nesting(const nesting&) = delete;
        nesting& operator=(const nesting&) = delete;

    private:
        deserializer& d;
    };

private:
    gc_ptr<serializable> read_inline_object();

    std::unordered_map<std::string, gc_ptr<serializable>> static_objects;
    boost::intrusive_ptr<serialization_detail::decoder> dec;
    boost::container::vector<gc_ptr<serializable>> loaded_objects;
    // An action may defer more while it runs: a deque leaves the running one in place.
    std::deque<boost::function<void()>> deferred_actions;
    // The number of the inline object being built, -1 outside one.
    int registering = -1;
    int depth = 0;
};

deserializer& operator>>(deserializer& d, bool& value);
deserializer& operator>>(deserializer& d, std::string& value);
deserializer& operator>>(deserializer& d, qstring& value);
deserializer& operator>>(deserializer& d, double& value);
deserializer& operator>>(deserializer& d, istring& value);
deserializer& operator>>(deserializer& d, brightloom::color_transform& value);

} // namespace corvane
