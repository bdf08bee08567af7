#include "audio/sample_clip.h"

#include "audio/sample_source.h"
#include "util/exception.h"

#include <algorithm>
#include <memory>

namespace corvane::audio {

namespace {

// The length a source claims is trusted up to a minute of sound, so a sound effect lands in
// one allocation; past that (a forged Opus header may claim hours) the array grows only
// with what actually arrives. Each read asks for as much as there is already.
constexpr std::uint64_t trusted_length = 48000 * 2 * 60;
constexpr std::uint64_t first_read = 1 << 16;

} // namespace

sample_clip::sample_clip(source* s) {
    decode(s);
}

sample_clip::sample_clip(clip_ptr c) {
    if (c)
        decode(c->start());
}

void sample_clip::decode(source* s) {
    const std::unique_ptr<source> owned(s);
    if (!owned)
        return;
    const std::uint64_t n = owned->length();
    if (n == source::endless)
        BOOST_THROW_EXCEPTION(data_error("An endless source cannot be decoded into a sample."));
    samples_.reserve(std::min(n, trusted_length));
    while (samples_.size() < n) {
        const std::size_t at = samples_.size();
        const std::size_t want = std::min<std::uint64_t>(n - at, std::max<std::uint64_t>(at, first_read));
        samples_.resize(at + want, boost::container::default_init);
        const std::uint64_t got = owned->read(samples_.data() + at, want);
        samples_.resize(at + std::min<std::uint64_t>(got, want));
        if (got == 0)
            break;
    }
    samples_.shrink_to_fit();
}

source* sample_clip::start() const {
    return new sample_source(boost::intrusive_ptr<const sample_clip>(this));
}

} // namespace corvane::audio
