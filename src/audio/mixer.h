#pragma once

#include "audio/stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::audio {

using stream_list = std::vector<stream_ptr>;

// Sums the playing streams into the audio device's buffer. Runs on the audio thread with
// the device lock held; allocates nothing while the retired list has room. Its scratch
// buffer is one for the process: one thread mixes at a time.
class mixer {
public:
    // The most samples asked of a source at once: the size of the scratch buffer.
    static constexpr int chunk = 16384;

    // Fills length bytes of buffer (stereo 16-bit samples) with the mix of the streams, in
    // list order, advancing their sources. Stopped streams leave the list; their
    // references go to retired when it is given (so the last one is dropped on the
    // caller's thread later), else they are dropped here.
    static void mix(stream_list& streams, std::uint8_t* buffer, int length, stream_list* retired = nullptr);

private:
    static void render(stream& s, short* out, int count);
    static bool render_chunk(stream& s, short* out, int want, int left, int right, int& got);
};

// Adds count samples of in onto out at the gains (256 is unity; even samples take left,
// odd ones right) and clamps every sum to -32767..32767. Vector instructions where there
// are any; always equal to mix_samples_scalar.
void mix_samples(short* out, const short* in, std::size_t count, int left, int right);
void mix_samples_scalar(short* out, const short* in, std::size_t count, int left, int right);

} // namespace corvane::audio
