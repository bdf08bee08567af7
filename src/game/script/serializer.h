#pragma once

#include "game/script/ptr.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane::tessera {

class object;
class value;

// Writes a save stream into a string: a header naming the stream, then fields in an order
// the reader knows, as variable-length integers, bytes, strings, values and references to
// shared objects. An object reached along several paths is written once and referred to
// by number afterwards, so sharing and cycles survive.
class serializer {
public:
    // Objects whose saving is under way at once, each inside the one before.
    static constexpr int max_open_objects = 1000;

    // Replaces out with the header: the tag, the format version and the stream id.
    serializer(std::string& out, const std::string& id);
    serializer(const serializer&) = delete;
    serializer& operator=(const serializer&) = delete;
    ~serializer();

    void write_byte(unsigned char byte) { out_ += static_cast<char>(byte); }
    void write_bytes(const unsigned char* p, int n);
    void write_signed(std::int64_t v);
    void write_unsigned(std::uint64_t v);
    void write_string(const std::string& text);
    // A new object is followed at once by its own save output.
    void write_object_ptr(const ptr<object>& p);
    void write_value(const value& v);

private:
    void write_new_object(const ptr<object>& p);

    std::string& out_;
    // Every object written so far, kept alive; its number is its position plus 1.
    std::vector<ptr<object>> written_;
    std::unordered_map<const object*, std::size_t> numbers_;
    int open_objects_ = 0;
};

serializer& operator<<(serializer& s, bool v);
serializer& operator<<(serializer& s, char v);
serializer& operator<<(serializer& s, unsigned char v);
serializer& operator<<(serializer& s, short v);
serializer& operator<<(serializer& s, unsigned short v);
serializer& operator<<(serializer& s, int v);
serializer& operator<<(serializer& s, unsigned int v);
serializer& operator<<(serializer& s, long v);
serializer& operator<<(serializer& s, unsigned long v);
serializer& operator<<(serializer& s, long long v);
serializer& operator<<(serializer& s, unsigned long long v);
serializer& operator<<(serializer& s, const std::string& v);
serializer& operator<<(serializer& s, const char* v);
serializer& operator<<(serializer& s, const value& v);

} // namespace corvane::tessera
