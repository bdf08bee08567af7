#pragma once

#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <string>

namespace corvane::sser {

// Writes a stream of elements. An object is begin_object, then key (write_string) and
// value per entry, then end_object; an array is begin_array, its elements, end_array.
class encoder : public boost::intrusive_ref_counter<encoder, boost::thread_safe_counter> {
public:
    virtual ~encoder() = default;

    virtual void write_string(const qstring& text) = 0;
    virtual void write_bool(bool b) = 0;
    virtual void write_null() = 0;
    virtual void write_float(double x) = 0;
    virtual void write_int(long v) = 0;
    virtual void write_uint(unsigned long v) = 0;
    // The count is the number of entries or elements, -1 when unknown.
    virtual void begin_object(int count) = 0;
    virtual void end_object() = 0;
    virtual void begin_array(int count) = 0;
    virtual void end_array() = 0;
    virtual std::string get_result() const = 0;

protected:
    // Containers opened by begin_* and closed by end_*; too deep a one throws error.
    void enter_level();
    void leave_level();

private:
    int depth_ = 0;
};

using encoder_ptr = boost::intrusive_ptr<encoder>;

} // namespace corvane::sser
