#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace corvane::tessera {

// Little-endian fields read from the bytes of a data file. Every read checks the bytes
// left, so a damaged file ends in byte_reader::damaged instead of in made-up values.
class byte_reader {
public:
    struct damaged {};

    explicit byte_reader(const std::string& bytes) : bytes_(bytes) {}

    std::size_t left() const { return bytes_.size() - at_; }

    // Throws damaged unless count records of the given size can still follow.
    void require(std::int64_t count, std::int64_t record_size) const {
        if (count < 0 || record_size < 0 || (record_size > 0 && count > std::int64_t(left()) / record_size))
            throw damaged();
    }

    std::uint8_t u8() { return std::uint8_t(take(1)[0]); }
    std::uint16_t u16() {
        const char* p = take(2);
        return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
    }
    std::uint32_t u32() {
        const char* p = take(4);
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | std::uint8_t(p[i]);
        return v;
    }
    std::int32_t i32() { return std::int32_t(u32()); }
    // A size or count: negative values are damage.
    int count() {
        const std::int32_t v = i32();
        if (v < 0)
            throw damaged();
        return v;
    }
    std::string text(std::size_t length) { return std::string(take(length), length); }

private:
    const char* take(std::size_t n) {
        if (n > left())
            throw damaged();
        const char* p = bytes_.data() + at_;
        at_ += n;
        return p;
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
};

} // namespace corvane::tessera
