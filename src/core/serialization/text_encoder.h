#pragma once

#include "core/serialization/encoder.h"

namespace corvane::serialization_detail {

// The line-oriented text form: one element per line, indented two spaces per open
// object or array; a field name starts the line that its value ends.
class text_encoder : public encoder {
public:
    explicit text_encoder(const qstring& serialization_id);

    void write_field_name(const qstring& name) override;
    void write_string(const qstring& value) override;
    void write_bool(bool value) override;
    void write_double(double value) override;
    void write_int(std::int64_t value) override;
    void write_uint(std::uint64_t value) override;
    void write_null() override;
    void write_static_object(const qstring& name) override;
    void write_object_reference(int number) override;
    void begin_inline_object(int number, const qstring& class_id) override;
    void end_inline_object() override;
    void begin_array() override;
    void end_array() override;
    std::string get_result() const override { return text; }

private:
    void indent();
    void write_value(const std::string& value);
    void open(const std::string& line);
    void close(const std::string& line);

    std::string text;
    int depth = 0;
    bool after_field_name = false;
};

} // namespace corvane::serialization_detail
