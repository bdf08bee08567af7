/*
 * Implements the control operations of a stream. Each operation takes the backend's lock through a
 * scoped stream_lock, so lock() and unlock() stay paired even when the source throws. Inside the
 * lock it reads or writes the atomic flags and gains, or forwards the call to the owned source.
 * Gains are clamped before they are stored.
 */
#include "audio/stream.h"

#include "audio/source.h"

#include <algorithm>

namespace corvane::audio {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Holds a stream's lock for one operation, also when the operation throws.
class stream_lock {
public:
    // The lock is taken in the constructor and released in the destructor, so it is released on
    // every exit path.
    explicit stream_lock(const stream& s) : stream_(s) { stream_.lock(); }
    ~stream_lock() { stream_.unlock(); }
    stream_lock(const stream_lock&) = delete;
    stream_lock& operator=(const stream_lock&) = delete;

private:
    const stream& stream_;
};

// For example, 100000 becomes 65536 and -70000 becomes -65536, while 256 stays unity.
int clamp_gain(int gain) {
    return std::clamp(gain, -stream::max_gain, stream::max_gain);
}

} // namespace

stream::stream(source* s) : source_(s) {}

stream::~stream() = default;

bool stream::is_paused() const {
    const stream_lock lock(*this);
    return paused_.load(relaxed);
}

bool stream::is_stopped() const {
    const stream_lock lock(*this);
    return stopped_.load(relaxed);
}

bool stream::is_playing() const {
    const stream_lock lock(*this);
    // Both flags are read under one lock, so they come from the same point between two mixer
    // passes.
    return !paused_.load(relaxed) && !stopped_.load(relaxed);
}

void stream::unpause() {
    const stream_lock lock(*this);
    paused_.store(false, relaxed);
}

void stream::pause() {
    const stream_lock lock(*this);
    paused_.store(true, relaxed);
}

// A stop also sets paused, so a stopped stream reports is_paused as true and is_playing as false.
void stream::stop() {
    const stream_lock lock(*this);
    paused_.store(true, relaxed);
    stopped_.store(true, relaxed);
}

// Both channels get the same clamped gain, which keeps the panning centred.
void stream::set_volume(int gain) {
    const stream_lock lock(*this);
    left_gain_.store(clamp_gain(gain), relaxed);
    right_gain_.store(clamp_gain(gain), relaxed);
}

void stream::set_panning(int left, int right) {
    const stream_lock lock(*this);
    left_gain_.store(clamp_gain(left), relaxed);
    right_gain_.store(clamp_gain(right), relaxed);
}

void stream::set_loop(bool on) {
    const stream_lock lock(*this);
    loop_.store(on, relaxed);
}

void stream::set_parameter(qstring name, int value) {
    const stream_lock lock(*this);
    // The source is changed only while the lock is held, so the change lands between two mixer
    // passes.
    source_->set_parameter(name, value);
}

void stream::set_parameter(qstring name, qstring value) {
    const stream_lock lock(*this);
    source_->set_parameter(name, value);
}

void stream::set_parameters(const parameter_map& parameters) {
    const stream_lock lock(*this);
    source_->set_parameters(parameters);
}

std::uint64_t stream::get_pos() const {
    const stream_lock lock(*this);
    return source_->position();
}

// The lock keeps the mixer from adding events while the list is swapped out.
std::vector<qstring> stream::read_events() {
    const stream_lock lock(*this);
    return source_->take_events();
}

} // namespace corvane::audio
