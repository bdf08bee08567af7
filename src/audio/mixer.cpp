#include "audio/mixer.h"

#include "audio/source.h"
#include "util/exception.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane::audio {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr int sample_max = 32767;

// Never -32768, so a mix inverts without overflow.
short clamp_sample(int v) {
    return static_cast<short>(std::clamp(v, -sample_max, sample_max));
}

// A sample times a gain, shifted right by 8 with sign; 64 bits because -32768 times -65536
// leaves 32.
int scale(short x, int gain) {
    return static_cast<int>((std::int64_t{x} * gain) >> 8);
}

// Sources render into this. One for the process: only one output is open at a time, so
// only one thread mixes (a thread-local buffer cost measurable time per stream).
alignas(64) std::array<short, mixer::chunk> scratch;

#ifdef __SSE2__

// Adds at unity: a saturating add, then the floor raised to -32767.
std::size_t add_unity(short* out, const short* in, std::size_t count) {
    const __m128i floor = _mm_set1_epi16(-sample_max);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_max_epi16(_mm_adds_epi16(y, x), floor));
    }
    return k;
}

// The exact 32-bit products of eight samples and eight 16-bit factors, low and high halves.
void multiply(__m128i x, __m128i factor, __m128i& low, __m128i& high) {
    const __m128i lo = _mm_mullo_epi16(x, factor);
    const __m128i hi = _mm_mulhi_epi16(x, factor);
    low = _mm_unpacklo_epi16(lo, hi);
    high = _mm_unpackhi_epi16(lo, hi);
}

// Adds at any gains up to 65536 in magnitude. A gain g splits into g_hi * 256 + g_lo with
// g_lo in 0..255, so (x * g) >> 8 is x * g_hi + ((x * g_lo) >> 8) exactly, and every
// product fits 16-bit factors.
std::size_t add_scaled(short* out, const short* in, std::size_t count, int left, int right) {
    const auto high_part = [](int g) { return static_cast<short>(g >> 8); };
    const auto low_part = [](int g) { return static_cast<short>(g & 255); };
    const __m128i g_hi = _mm_setr_epi16(high_part(left), high_part(right), high_part(left), high_part(right),
                                        high_part(left), high_part(right), high_part(left), high_part(right));
    const __m128i g_lo = _mm_setr_epi16(low_part(left), low_part(right), low_part(left), low_part(right),
                                        low_part(left), low_part(right), low_part(left), low_part(right));
    const __m128i floor = _mm_set1_epi16(-sample_max);
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        __m128i whole_lo, whole_hi, part_lo, part_hi;
        multiply(x, g_hi, whole_lo, whole_hi);
        multiply(x, g_lo, part_lo, part_hi);
        const __m128i y_sign = _mm_srai_epi16(y, 15);
        const __m128i sum_lo =
            _mm_add_epi32(_mm_add_epi32(whole_lo, _mm_srai_epi32(part_lo, 8)), _mm_unpacklo_epi16(y, y_sign));
        const __m128i sum_hi =
            _mm_add_epi32(_mm_add_epi32(whole_hi, _mm_srai_epi32(part_hi, 8)), _mm_unpackhi_epi16(y, y_sign));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_max_epi16(_mm_packs_epi32(sum_lo, sum_hi), floor));
    }
    return k;
}

#else

std::size_t add_unity(short*, const short*, std::size_t) {
    return 0;
}
std::size_t add_scaled(short*, const short*, std::size_t, int, int) {
    return 0;
}

#endif

} // namespace

void mix_samples_scalar(short* out, const short* in, std::size_t count, int left, int right) {
    for (std::size_t k = 0; k < count; ++k) {
        if (left == right && left == 0)
            continue;
        const int x =
            left == right && left == stream::unity_gain ? in[k] : scale(in[k], k % 2 == 0 ? left : right);
        out[k] = clamp_sample(out[k] + x);
    }
}

void mix_samples(short* out, const short* in, std::size_t count, int left, int right) {
    if (left == right && left == 0)
        return;
    // The vector paths take whole groups of eight (an even count), so the tail starts on
    // an even sample and keeps the left/right order.
    const std::size_t done = left == right && left == stream::unity_gain
                                 ? add_unity(out, in, count)
                                 : add_scaled(out, in, count, left, right);
    mix_samples_scalar(out + done, in + done, count - done, left, right);
}

void mixer::mix(stream_list& streams, std::uint8_t* buffer, int length, stream_list* retired) {
    const int n = length / 2;
    short* const out = reinterpret_cast<short*>(buffer);
    if (n > 0)
        std::memset(out, 0, static_cast<std::size_t>(n) * sizeof(short));
    for (std::size_t i = 0; i < streams.size(); ++i) {
        stream_ptr& entry = streams[i];
        if (!entry)
            continue;
        if (n > 0 && !entry->paused_.load(relaxed) && !entry->stopped_.load(relaxed))
            render(*entry, out, n);
        if (!entry->stopped_.load(relaxed))
            continue;
        if (retired)
            retired->push_back(std::move(entry));
        entry.reset();
    }
    streams.erase(std::remove(streams.begin(), streams.end(), nullptr), streams.end());
}

void mixer::render(stream& s, short* out, int count) {
    const int left = s.left_gain_.load(relaxed);
    const int right = s.right_gain_.load(relaxed);
    try {
        for (int remaining = count; remaining > 0;) {
            int got = 0;
            if (!render_chunk(s, out, std::min(remaining, chunk), left, right, got)) {
                s.mark_stopped();
                return;
            }
            out += got;
            remaining -= got;
        }
    } catch (...) {
        // A failing source must not leave the device's callback: it ends its own stream.
        log_current_exception();
        s.mark_stopped();
    }
}

// Reads up to want samples and adds them onto out; false when the stream has ended. A
// looping stream restarts its source once per dry read; a source that stays dry even
// then would hold the audio thread forever, so it ends the stream.
bool mixer::render_chunk(stream& s, short* out, int want, int left, int right, int& got) {
    source& src = *s.source_;
    std::uint64_t read = src.read(scratch.data(), static_cast<std::uint64_t>(want));
    if (read == 0) {
        if (!s.loop_.load(relaxed))
            return false;
        src.seek(0);
        read = src.read(scratch.data(), static_cast<std::uint64_t>(want));
        if (read == 0)
            return false;
    }
    got = static_cast<int>(std::min<std::uint64_t>(read, static_cast<std::uint64_t>(want)));
    mix_samples(out, scratch.data(), static_cast<std::size_t>(got), left, right);
    return true;
}

} // namespace corvane::audio
