#pragma once

#include "audio/parameter_map.h"
#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvane::audio {

class source;

// The handle of one source playing on a device. Born paused, not stopped, not looping, at
// unity gains (256). Every control operation runs between lock() and unlock(), so it is
// atomic with respect to the mixer. Flags and gains are atomics as well: once a stream is
// found stopped its operations run unlocked while the mixer may still look at it.
class stream : public boost::intrusive_ref_counter<stream, boost::thread_safe_counter> {
public:
    static constexpr int unity_gain = 256;
    static constexpr int max_gain = 65536;

    // Takes ownership of the source.
    explicit stream(source* s);
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;
    virtual ~stream();

    // Stops the stream for good and leaves its device alone from then on.
    virtual void stop_and_detach() = 0;
    virtual void lock() const = 0;
    virtual void unlock() const = 0;

    bool is_paused() const;
    bool is_stopped() const;
    bool is_playing() const;
    void unpause();
    void pause();
    void stop();
    // Gains are clamped to -65536..65536, so a sample times a gain stays in range.
    void set_volume(int gain);
    void set_panning(int left, int right);
    void set_loop(bool on);
    void set_parameter(qstring name, int value);
    void set_parameter(qstring name, qstring value);
    void set_parameters(const parameter_map& parameters);
    std::uint64_t get_pos() const;
    // The events the source raised since the last call; the next call gets only newer ones.
    std::vector<qstring> read_events();

protected:
    // For backends that hold their own lock already, and for the mixer.
    bool is_stopped_unlocked() const { return stopped_.load(std::memory_order_relaxed); }
    void mark_stopped() { stopped_.store(true, std::memory_order_relaxed); }

private:
    friend class mixer;

    std::unique_ptr<source> source_;
    std::atomic<bool> paused_{true};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> loop_{false};
    std::atomic<int> left_gain_{unity_gain};
    std::atomic<int> right_gain_{unity_gain};
};

using stream_ptr = boost::intrusive_ptr<stream>;

} // namespace corvane::audio
