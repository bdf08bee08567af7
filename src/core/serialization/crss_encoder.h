#pragma once

#include "core/serialization/encoder.h"
#include "core/sser/crss_encoder.h"

namespace corvane::serialization_detail {

// The crss form of object-graph documents: the crss value stream with tags of its own
// for field names, static-object names, object references, inline objects and floats.
// Strings of every kind share one table of back-references.
class crss_encoder : public encoder {
public:
    explicit crss_encoder(const qstring& serialization_id);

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
    std::string get_result() const override { return out.get_result(); }

private:
    class graph_stream : public sser::crss_encoder {
    public:
        using sser::crss_encoder::put;
        // A string of a kind (0 string, 1 field name, 2 static-object name).
        void write_string_of_kind(const qstring& text, int kind);
    };

    graph_stream out;
};

} // namespace corvane::serialization_detail
