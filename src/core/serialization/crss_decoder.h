#pragma once

#include "core/serialization/decoder.h"
#include "core/sser/crss_decoder.h"

namespace corvane::serialization_detail {

// Reads the crss form of object-graph documents. Errors carry the read position.
class crss_decoder : public decoder {
public:
    crss_decoder(const std::string& document, const qstring& serialization_id);

    void expect_field_name(const qstring& name) override;
    qstring read_field_name() override;
    // Puts the read position and the string table back afterwards; fails like
    // read_field_name when no field name comes next.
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
    class graph_stream : public sser::crss_decoder {
    public:
        using sser::crss_decoder::crss_decoder;

        // The next byte without consuming it; -1 at the end.
        int peek() const;
        // A string of a kind (0 string, 1 field name, 2 static-object name).
        qstring read_string_of_kind(int kind);
        // Consumes one byte that must be the tag.
        void expect_tag(std::uint8_t tag, const char* message) { expect(tag, message); }

        // Where reading stands, to be put back after a look ahead.
        struct mark {
            std::uint64_t position;
            std::uint64_t element_count;
            std::size_t strings;
        };
        mark get_mark() const { return {position, element_count, string_table.size()}; }
        void restore(const mark& m);
    };

    bool next_in(int first, int last) const;

    graph_stream in;
};

} // namespace corvane::serialization_detail
