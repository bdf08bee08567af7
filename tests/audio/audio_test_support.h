/*
 * Provides test doubles and file helpers for the audio tests. scripted_source produces samples
 * from a function up to a fixed length and records each read request. counting_stream replaces
 * device locking with counters. fixture reads a named file from the folder given by
 * CORVANE_AUDIO_FIXTURES.
 */
#pragma once

#include "audio/source.h"
#include "audio/stream.h"
#include "support/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::audio::test {

// A source of a given length whose sample i is value(i); it records every read request
// and tells a flag when it is destroyed.
class scripted_source : public source {
public:
    scripted_source(std::uint64_t length, std::function<short(std::uint64_t)> value,
                    bool* destroyed = nullptr)
        : value_(std::move(value)), destroyed_(destroyed) {
        // length_ is assigned in the body because it belongs to source, not to this class.
        length_ = length;
    }
    ~scripted_source() override {
        if (destroyed_)
            *destroyed_ = true;
    }

    std::uint64_t read(short* buffer, std::uint64_t count) override {
        // The request is recorded before any throw, so a test also sees the attempts that failed.
        requests.push_back(count);
        if (throw_on_read)
            throw std::runtime_error("source broke");
        std::uint64_t n = 0;
        // Hands out at most count samples and stops at the length. With length 10, reads of 4
        // return 4, 4, 2 and then 0, and finished_ turns true on the third read.
        for (; n < count && position_ < length_; ++n, ++position_)
            buffer[n] = value_(position_);
        finished_ = position_ >= length_;
        return n;
    }

    void raise(const char* event) { events_.emplace_back(event); }

    std::vector<std::uint64_t> requests;
    bool throw_on_read = false;

private:
    std::function<short(std::uint64_t)> value_;
    bool* destroyed_;
};

// The caller owns the returned source.
inline scripted_source* constant_source(short value, std::uint64_t length, bool* destroyed = nullptr) {
    return new scripted_source(
        length, [value](std::uint64_t) { return value; }, destroyed);
}

// A stream without a device: locking counts calls and nothing else.
class counting_stream : public stream {
public:
    explicit counting_stream(source* s) : stream(s) {}

    void stop_and_detach() override { stop(); }
    void lock() const override { ++locks; }
    void unlock() const override { ++unlocks; }

    // Mutable because lock and unlock are const overrides.
    mutable int locks = 0;
    mutable int unlocks = 0;
};

using corvane::test::sdl_audio;

inline std::string fixture_path(const std::string& name) {
    return std::string(CORVANE_AUDIO_FIXTURES) + "/" + name;
}

inline std::string read_file(const std::string& name) {
    // Binary mode, so the bytes come back exactly as stored.
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string fixture(const std::string& name) {
    return read_file(fixture_path(name));
}

} // namespace corvane::audio::test
