/*
 * Reads a save stream: the header, then bytes, varints, strings, counts and values, each checked
 * against the bytes left. Objects are numbered by their first appearance; a reference code of 0 is
 * null, a known code reuses its table entry, and the next free code loads a new object. A new
 * object registers itself before its fields are read, so later references to it find it. When
 * building throws, the storage is kept until the deserializer dies, and a registered object is
 * overwritten by a tombstone that takes the releases of the references to it.
 */
#include "game/script/deserializer.h"

#include "game/script/object.h"
#include "game/script/save_stream_format.h"
#include "game/script/serializable_class.h"
#include "game/script/value.h"

#include <cstring>
#include <limits>
#include <new>

namespace corvane::tessera {

namespace {

const char* const past_end = "deserialization past end of stream";

// Stands where an object whose loading failed was registered, so that the references
// still held to that object release something alive.
class tombstone : public object {};

// The tombstone is built in the failed object's own storage, so it must not be larger.
static_assert(sizeof(tombstone) == sizeof(object));

// Counts one object whose loading is under way.
class open_object {
public:
    // Refuses before counting, so the count never passes the limit; the destructor undoes the
    // increment on any exit, a throw included.
    explicit open_object(int& count) : count_(count) {
        if (count_ >= deserializer::max_open_objects)
            throw deserializer::error("object nesting too deep");
        ++count_;
    }
    ~open_object() { --count_; }
    open_object(const open_object&) = delete;
    open_object& operator=(const open_object&) = delete;

private:
    int& count_;
};

} // namespace

// Owns raw storage from operator new and frees it without running a destructor, as it may hold a
// half-built object or a tombstone.
struct deserializer::grave {
    explicit grave(void* s) : storage(s) {}
    ~grave() { ::operator delete(storage); }
    grave(const grave&) = delete;
    grave& operator=(const grave&) = delete;

    void* storage;
};

deserializer::deserializer(const std::string& in, const std::string& id) : in_(in) { check_header(id); }

deserializer::~deserializer() {
    // The table's references are released first, while every tombstone's storage still exists.
    loaded_.clear();
    graves_.clear();
}

void deserializer::check_header(const std::string& id) {
    const std::string_view tag = save_stream_format::tag;
    need(tag.size());
    if (in_.compare(0, tag.size(), tag) != 0)
        throw error("missing serialization header");
    // The version follows the tag as 4 bytes, most significant first; for example, bytes 0, 0, 0,
    // 3 give 3.
    position_ = static_cast<std::uint32_t>(tag.size());
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | read_byte();
    // Newer streams are refused, and an older version is kept for field readers.
    if (v > save_stream_format::version)
        throw error("illegal serialization version");
    version = static_cast<int>(v);
    if (read_string() != id)
        throw error("serialization id mismatch");
}

void deserializer::need(std::size_t n) const {
    if (n > remaining())
        throw error(past_end);
}

unsigned char deserializer::read_byte() {
    need(1);
    return static_cast<unsigned char>(in_[position_++]);
}

void deserializer::read_bytes(unsigned char* out, int n) {
    // A negative count is refused as a read past the end.
    if (n < 0)
        throw error(past_end);
    need(static_cast<std::size_t>(n));
    std::memcpy(out, in_.data() + position_, static_cast<std::size_t>(n));
    position_ += static_cast<std::uint32_t>(n);
}

// Base 128, lowest group first: each byte gives 7 bits, and bit 0x80 says another byte follows;
// for example, bytes 0x96, 0x01 give 22 + 128 = 150.
std::uint64_t deserializer::read_varint() {
    std::uint64_t result = 0;
    unsigned shift = 0;
    unsigned char byte = 0;
    do {
        byte = read_byte();
        if (shift < 64)
            result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        shift += 7;
    } while (byte & 0x80);
    // Bit 0x40 of the last byte fills all higher bits with 1s; for example, the single byte 0x7F
    // gives all ones, which is -1 as signed, while 0x3F gives 63.
    if ((byte & 0x40) && shift < 64)
        result |= ~std::uint64_t(0) << shift;
    return result;
}

std::string deserializer::read_string() {
    // Taken as signed, so a sign-extended negative length is refused instead of read as huge.
    const auto length = static_cast<std::int64_t>(read_varint());
    if (length < 0 || static_cast<std::uint64_t>(length) > remaining())
        throw error(past_end);
    std::string text = in_.substr(position_, static_cast<std::size_t>(length));
    position_ += static_cast<std::uint32_t>(length);
    return text;
}

int deserializer::read_count() {
    const auto count = static_cast<std::int64_t>(read_varint());
    if (count < 0 || static_cast<std::uint64_t>(count) > remaining())
        throw error(past_end);
    return static_cast<int>(count);
}

ptr<object> deserializer::read_object_ptr() {
    // Code 0 is null and codes 1 to n are the loaded entries; for example, with 2 loaded, code 2
    // returns loaded_[1], code 3 loads a third object, and code 4 is refused.
    const auto code = static_cast<std::uint32_t>(read_varint());
    if (code == 0)
        return nullptr;
    const std::uint32_t i = code - 1;
    if (i < loaded_.size())
        return loaded_[i];
    if (i != loaded_.size())
        throw error("illegal object code");
    // The empty entry is what register_object fills once the object's constructor runs.
    const open_object open(open_objects_);
    loaded_.emplace_back();
    return load_object(*this);
}

void deserializer::read_value(value& v) {
    ptr<object> p = read_object_ptr();
    // A value is an object when its reference code is non-zero; otherwise an integer varint
    // follows, cut to int.
    if (p)
        v = value(std::move(p));
    else
        v = value(static_cast<int>(read_varint()));
}

void deserializer::register_object(ptr<object> p) {
    if (loaded_.back() != p)
        loaded_.back() = std::move(p);
}

ptr<object> deserializer::build_object(std::size_t size, object* (*build)(void* storage, deserializer& d)) {
    // The object being built is taken to own the last table entry.
    const std::size_t slot = loaded_.size() - 1;
    void* const storage = ::operator new(size);
    try {
        return ptr<object>(build(storage, *this));
    } catch (...) {
        // Any throw hands the storage to bury and passes the exception on.
        bury(storage, slot);
        throw;
    }
}

void deserializer::bury(void* storage, std::size_t slot) {
    // The storage is freed only when the graves are cleared with the deserializer.
    graves_.push_back(std::make_unique<grave>(storage));
    object* const registered = loaded_[slot].get();
    // An object that never registered left no table reference, so only its storage is kept.
    if (!registered)
        return;
    // Every reference to the half-built object now counts down a tombstone that never
    // reaches 0; its storage goes with the deserializer, after the table's references.
    object* const stone = new (registered) tombstone();
    // Half the int32 maximum leaves room for further increments while no count of releases brings
    // it to 0.
    stone->ref_count_ = std::numeric_limits<std::int32_t>::max() / 2;
}

deserializer& operator>>(deserializer& d, bool& v) {
    v = d.read_byte() != 0;
    return d;
}

deserializer& operator>>(deserializer& d, char& v) {
    v = static_cast<char>(d.read_byte());
    return d;
}

deserializer& operator>>(deserializer& d, unsigned char& v) {
    v = d.read_byte();
    return d;
}

// Integers are cut to the target's width without a range check.
template <typename T> deserializer& read_integer(deserializer& d, T& v) {
    // For example, a varint of 70000 read into a 16-bit short keeps only the low 16 bits.
    v = static_cast<T>(d.read_varint());
    return d;
}

deserializer& operator>>(deserializer& d, short& v) { return read_integer(d, v); }
deserializer& operator>>(deserializer& d, unsigned short& v) { return read_integer(d, v); }
deserializer& operator>>(deserializer& d, int& v) { return read_integer(d, v); }
deserializer& operator>>(deserializer& d, unsigned int& v) { return read_integer(d, v); }
deserializer& operator>>(deserializer& d, long& v) { return read_integer(d, v); }
deserializer& operator>>(deserializer& d, unsigned long& v) { return read_integer(d, v); }

deserializer& operator>>(deserializer& d, std::string& v) {
    v = d.read_string();
    return d;
}

deserializer& operator>>(deserializer& d, value& v) {
    d.read_value(v);
    return d;
}

} // namespace corvane::tessera
