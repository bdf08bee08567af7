#pragma once

#include "core/serialization/decoder.h"
#include "core/token.h"
#include "core/token_scanner.h"

#include <boost/container/vector.hpp>

#include <string>

namespace corvane::serialization_detail {

// Reads the text form: the whole document is lexed once, then scanned token by token.
// A value may be followed by "," or ":" or nothing; line breaks carry no meaning.
class text_decoder : public decoder {
public:
    text_decoder(const std::string& document, const qstring& serialization_id);

    void expect_field_name(const qstring& name) override;
    qstring read_field_name() override;
    qstring peek_field_name() override;
    qstring read_string() override;
    bool read_bool() override;
    std::int64_t read_int() override;
    std::uint64_t read_uint() override;
    double read_double() override;
    [[noreturn]] void fail(const std::string& message) const override;
    void read_null() override;
    qstring read_static_object() override;
    std::int64_t read_object_reference() override;
    qstring begin_inline_object(int expected_number) override;
    void end_inline_object() override;
    void begin_array() override;
    void end_array() override;

    bool is_null() const override;
    bool is_static_object() const override;
    bool is_object_reference() const override;
    bool is_inline_object() const override;
    bool is_array() const override;
    bool is_field_name() const override;
    bool is_string() const override;
    bool is_int() const override;
    bool is_bool() const override;
    bool is_double() const override;
    bool is_end() const override;

private:
    // Skips the separator after a value: one "," or else one ":".
    void skip_separator();
    bool current_is(token::token_type type) const;

    boost::container::vector<token> tokens;
    token_scanner scanner;
};

} // namespace corvane::serialization_detail
