/*
 * Renders a module clip's bytes through libopenmpt as interleaved 16-bit stereo at a fixed rate,
 * with the module set to repeat without end.
 */
#include "audio/module_source.h"

#include <libopenmpt/libopenmpt.hpp>

#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace corvane::audio {

namespace {

// Every read asks libopenmpt for frames at 48000 per second.
constexpr std::int32_t output_rate = 48000;

} // namespace

module_source::module_source(boost::intrusive_ptr<const module_clip> clip)
    : module_(std::make_unique<openmpt::module>(clip->bytes().data(), clip->bytes().size(), std::clog,
                                                std::map<std::string, std::string>{})),
      clip_(std::move(clip)) {
    // A repeat count of -1 makes libopenmpt loop the module forever.
    module_->set_repeat_count(-1);
    length_ = endless;
}

module_source::~module_source() = default;

std::uint64_t module_source::read(short* buffer, std::uint64_t count) {
    // Count is in 16-bit values; half as many stereo frames are asked for, and the frame count
    // returned is doubled back into values.
    const std::size_t frames =
        module_->read_interleaved_stereo(output_rate, static_cast<std::size_t>(count / 2), buffer);
    const std::uint64_t produced = static_cast<std::uint64_t>(frames) * 2;
    if (produced < count)
        finished_ = true;
    return produced;
}

} // namespace corvane::audio
