#pragma once

#include "game/script/ptr.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace corvane::tessera {

class object;
class value;

// Reads a save stream written by serializer. Every read checks the bytes left; damage
// the stream shows ends in deserializer::error, and the deserializer is discarded then.
class deserializer {
public:
    // A damaged or foreign stream; what() is one of the fixed texts.
    class error : public std::exception {
    public:
        explicit error(const char* text) noexcept : text_(text) {}
        const char* what() const noexcept override { return text_; }

    private:
        const char* text_;
    };

    // Objects whose loading is under way at once, each inside the one before.
    static constexpr int max_open_objects = 1000;

    // Checks the header: the tag, a version up to the current one and the stream id.
    // The input is not copied: it must outlive the deserializer.
    deserializer(const std::string& in, const std::string& id);
    deserializer(std::string&& in, const std::string& id) = delete;
    deserializer(const deserializer&) = delete;
    deserializer& operator=(const deserializer&) = delete;
    ~deserializer();

    unsigned char read_byte();
    // Throws before copying anything when fewer than n bytes are left.
    void read_bytes(unsigned char* out, int n);
    // A variable-length integer; bits past the 64th are dropped.
    std::uint64_t read_varint();
    std::string read_string();
    // A count of items that follow: refused when negative or above the bytes left, as
    // every item takes at least one byte.
    int read_count();
    ptr<object> read_object_ptr();
    void read_value(value& v);

    // Called by object's loading constructor: fills the table entry of the object being
    // loaded before any of its fields is read.
    void register_object(ptr<object> p);

    // Builds a loaded object in fresh storage of the given size. When build throws after
    // the object registered itself, a tombstone takes its place and absorbs the releases
    // of the references to the half-built object; the storage is freed with the
    // deserializer, so the object is never used, released twice or leaked. Nothing may
    // keep a reference loaded by a deserializer that failed beyond its life.
    ptr<object> build_object(std::size_t size, object* (*build)(void* storage, deserializer& d));

    std::size_t remaining() const { return in_.size() - position_; }

    // The format version of the stream, for readers of fields added later.
    int version = 0;

private:
    struct grave;

    void need(std::size_t n) const;
    void check_header(const std::string& id);
    void bury(void* storage, std::size_t slot);

    const std::string& in_;
    std::uint32_t position_ = 0;
    int open_objects_ = 0;
    // Declared before the table, so the tombstones outlive every release from it.
    std::vector<std::unique_ptr<grave>> graves_;
    // Every object read so far; its number is its position plus 1.
    std::vector<ptr<object>> loaded_;
};

deserializer& operator>>(deserializer& d, bool& v);
deserializer& operator>>(deserializer& d, char& v);
deserializer& operator>>(deserializer& d, unsigned char& v);
deserializer& operator>>(deserializer& d, short& v);
deserializer& operator>>(deserializer& d, unsigned short& v);
deserializer& operator>>(deserializer& d, int& v);
deserializer& operator>>(deserializer& d, unsigned int& v);
deserializer& operator>>(deserializer& d, long& v);
deserializer& operator>>(deserializer& d, unsigned long& v);
deserializer& operator>>(deserializer& d, std::string& v);
deserializer& operator>>(deserializer& d, value& v);

} // namespace corvane::tessera
