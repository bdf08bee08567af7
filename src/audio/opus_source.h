#pragma once

#include "audio/opus_clip.h"
#include "audio/source.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>
#include <string>

struct OggOpusFile;

namespace corvane::audio {

// Decodes an Opus clip with opusfile as it is read. Errors of the decoder are logged; a
// read error ends the source.
class opus_source : public source {
public:
    // Throws corvane::error "Not an opus file." or "Cannot get number of samples.".
    explicit opus_source(boost::intrusive_ptr<const opus_clip> clip);
    ~opus_source() override;

    void seek(std::uint64_t pos) override;
    // Whole frames only: an odd count renders one sample less.
    std::uint64_t read(short* buffer, std::uint64_t count) override;

private:
    struct decoder_deleter {
        void operator()(OggOpusFile* decoder) const;
    };

    boost::intrusive_ptr<const opus_clip> clip_;
    std::unique_ptr<OggOpusFile, decoder_deleter> decoder_;
};

// The log text of an opusfile result code; empty for 0.
std::string opus_error_message(int code);

} // namespace corvane::audio
