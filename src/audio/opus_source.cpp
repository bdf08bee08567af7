/*
 * Decodes an in-memory Ogg Opus clip into interleaved 16-bit stereo through opusfile. The
 * constructor opens the decoder and takes the length; seek and read then track a position counted
 * in 16-bit values, twice the frame count. Nonzero opusfile codes are turned into text and logged
 * rather than thrown, except when opening fails.
 */
#include "audio/opus_source.h"

#include "util/exception.h"
#include "util/log.h"

#include <opusfile.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace corvane::audio {

namespace {

// Code 0 yields an empty message, so success logs nothing and only real failures reach the log.
void report(int code) {
    const std::string message = opus_error_message(code);
    if (!message.empty())
        log(log_level::error, message);
}

} // namespace

// Maps opusfile's return codes to readable text; any code outside the known set still gets a
// message carrying its number.
std::string opus_error_message(int code) {
    switch (code) {
    case 0:
        return {};
    case OP_FALSE:
        return "OP_FALSE: A request did not succeed.";
    case OP_EOF:
        return "OP_EOF: End of file.";
    case OP_HOLE:
        return "OP_HOLE: There was a hole in the page sequence numbers (e.g., a page was corrupt or "
               "missing).";
    case OP_EREAD:
        return "OP_EREAD: An underlying read, seek, or tell operation failed when it should have succeeded.";
    case OP_EFAULT:
        return "OP_EFAULT: A NULL pointer was passed where one was unexpected, or an internal memory "
               "allocation "
               "failed, or an internal library error was encountered.";
    case OP_EIMPL:
        return "OP_EIMPL: The stream used a feature that is not implemented, such as an unsupported channel "
               "family.";
    case OP_EINVAL:
        return "OP_EINVAL: One or more parameters to a function were invalid.";
    case OP_ENOTFORMAT:
        return "OP_ENOTFORMAT: A purported Ogg Opus stream did not begin with an Ogg page, a purported "
               "header "
               "packet did not start with one of the required strings, \"OpusHead\" or \"OpusTags\", or a "
               "link in "
               "a chained file was encountered that did not contain any logical Opus streams.";
    case OP_EBADHEADER:
        return "OP_EBADHEADER: A required header packet was not properly formatted, contained illegal "
               "values, or "
               "was missing altogether.";
    case OP_EVERSION:
        return "OP_EVERSION: The ID header contained an unrecognized version number.";
    case OP_ENOTAUDIO:
        return "OP_ENOTAUDIO.";
    case OP_EBADPACKET:
        return "OP_EBADPACKET: An audio packet failed to decode properly.";
    case OP_EBADLINK:
        return "OP_EBADLINK: We failed to find data we had seen before, or the bitstream structure was "
               "sufficiently malformed that seeking to the target destination was impossible.";
    case OP_ENOSEEK:
        return "OP_ENOSEEK: An operation that requires seeking was requested on an unseekable stream.";
    case OP_EBADTIMESTAMP:
        return "OP_EBADTIMESTAMP: The first or last granule position of a link failed basic validity checks.";
    default:
        return "Unrecognized Opus error code: " + std::to_string(code) + ".";
    }
}

// Lets the decoder's unique_ptr release it with op_free.
void opus_source::decoder_deleter::operator()(OggOpusFile* decoder) const {
    op_free(decoder);
}

opus_source::opus_source(boost::intrusive_ptr<const opus_clip> clip) : clip_(std::move(clip)) {
    const std::string& bytes = clip_->bytes();
    int result = 0;
    // The decoder reads straight from the clip's bytes, which clip_ keeps alive for as long as the
    // decoder exists.
    decoder_.reset(
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &result));
    if (!decoder_) {
        report(result);
        BOOST_THROW_EXCEPTION(error("Not an opus file."));
    }
    // Passing -1 asks for the frame total of the whole file; a negative result is an error code,
    // so it is logged before the throw.
    const ogg_int64_t frames = op_pcm_total(decoder_.get(), -1);
    if (frames <= 0) {
        report(static_cast<int>(frames));
        BOOST_THROW_EXCEPTION(error("Cannot get number of samples."));
    }
    // The length is stored in values: 48000 frames give 96000.
    length_ = static_cast<std::uint64_t>(frames) * 2;
}

opus_source::~opus_source() = default;

void opus_source::seek(std::uint64_t pos) {
    if (pos >= length_) {
        position_ = length_;
        finished_ = true;
        return;
    }
    // Pos counts values, so pos 1000 seeks to frame 500.
    report(op_pcm_seek(decoder_.get(), static_cast<ogg_int64_t>(pos / 2)));
    position_ = pos;
}

std::uint64_t opus_source::read(short* buffer, std::uint64_t count) {
    if (position_ >= length_)
        return 0;
    // op_read_stereo fills whole frames; asked for an odd count it would give nothing at
    // the last value and look like the end.
    std::uint64_t want = std::min(count, length_ - position_) & ~std::uint64_t{1};
    std::uint64_t produced = 0;
    // op_read_stereo may return fewer frames than asked, so it is called repeatedly until want is
    // met or the stream ends.
    while (want > 0) {
        // INT_MAX is odd, so INT_MAX - 1 keeps each request a whole number of frames.
        const int asked = static_cast<int>(std::min<std::uint64_t>(want, INT_MAX - 1));
        const int frames = op_read_stereo(decoder_.get(), buffer + produced, asked);
        // Zero frames means the end of the data and a negative value is an error code; either way
        // the read stops with what it has.
        if (frames <= 0) {
            report(frames);
            finished_ = true;
            break;
        }
        const std::uint64_t got = static_cast<std::uint64_t>(frames) * 2;
        produced += got;
        position_ += got;
        // The min keeps want from wrapping below zero.
        want -= std::min(want, got);
    }
    if (position_ >= length_)
        finished_ = true;
    return produced;
}

} // namespace corvane::audio
