#pragma once

#include "audio/parameter_map.h"
#include "util/qstring.h"

#include <cstdint>
#include <vector>

namespace corvane::audio {

// A playing cursor over one clip: renders interleaved stereo 16-bit samples at 48000
// frames a second on demand. Lengths, positions and counts are in samples, two a frame.
// A source has exactly one owner.
class source {
public:
    static constexpr std::uint64_t endless = ~std::uint64_t{0};

    source() = default;
    source(const source&) = delete;
    source& operator=(const source&) = delete;
    virtual ~source() = default;

    // The total samples the source renders; endless for a source that never ends.
    virtual std::uint64_t length() const { return length_; }
    virtual void seek(std::uint64_t pos) { position_ = pos; }
    virtual std::uint64_t position() const { return position_; }
    // Renders at most count samples into buffer and returns how many it wrote; 0 when it
    // has nothing more to give from where it stands. Whole frames only for even counts.
    virtual std::uint64_t read(short* buffer, std::uint64_t count) = 0;
    virtual bool finished() const { return finished_; }
    virtual void set_parameter(qstring name, int value);
    virtual void set_parameter(qstring name, qstring value);
    virtual void set_parameters(const parameter_map& parameters);

    // The events raised while rendering since the last call, in order; leaves none behind.
    std::vector<qstring> take_events();

protected:
    std::vector<qstring> events_;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
    bool finished_ = false;
};

} // namespace corvane::audio
