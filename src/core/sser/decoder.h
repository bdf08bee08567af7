#pragma once

#include "core/sser/element_type.h"
#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <string>

namespace corvane::sser {

// Reads a stream of elements; every failure is the decoder's parse_error with its
// position information.
class decoder : public boost::intrusive_ref_counter<decoder, boost::thread_safe_counter> {
public:
    virtual ~decoder() = default;

    // The type of the next element, without consuming it.
    virtual element_type get_element_type() const = 0;
    virtual long read_int() = 0;
    virtual unsigned long read_uint() = 0;
    virtual std::string read_string() = 0;
    virtual bool read_bool() = 0;
    virtual void begin_object() = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    // Consumes one whole element, a container with everything in it.
    virtual void skip_element() = 0;
    [[noreturn]] virtual void fail(const std::string& message) const = 0;
    // read_string as an interned string, without a copy where the decoder holds one.
    virtual qstring read_qstring() { return qstring(read_string()); }

protected:
    // Containers (and nested prefixes) being read; too deep a one fails.
    void enter_level();
    void leave_level();

    // One level for the lifetime of a recursive step.
    class level {
    public:
        explicit level(decoder& owner) : owner_(owner) { owner_.enter_level(); }
        ~level() { owner_.leave_level(); }
        level(const level&) = delete;
        level& operator=(const level&) = delete;

    private:
        decoder& owner_;
    };

private:
    int depth_ = 0;
};

using decoder_ptr = boost::intrusive_ptr<decoder>;

} // namespace corvane::sser
