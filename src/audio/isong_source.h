#pragma once

#include "audio/isong.h"
#include "audio/parameter_map.h"
#include "audio/source.h"

#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace corvane::audio {

// Plays a scripted song: runs its program as samples are pulled, starting a voice per
// play, letting time pass on waits, and fading voices in and out when the parameters or
// the variant change. Its length is 0 and it never finishes; a read returns less than
// asked only once no instruction is left and no voice sounds.
//
// The setters run on the main thread under the stream's lock, read on the audio thread.
// Every clip name the program can play is interned and looked up by the setters, never by
// read, and kept for the source's life: the string registry has no lock, so the audio
// thread must neither add a name nor drop a name's last handle.
class isong_source : public source {
public:
    // A voice's level at full volume; fades move it by their step each sample.
    static constexpr std::int32_t full_level = 65536;

    explicit isong_source(isong_ptr song);
    ~isong_source() override;

    void set_parameter(qstring name, int value) override;
    // Only "variant" counts: it picks the text that play names with a '%' placeholder take.
    void set_parameter(qstring name, qstring value) override;
    std::uint64_t read(short* buffer, std::uint64_t count) override;

private:
    struct voice {
        std::int32_t instruction;
        std::int32_t step;
        std::int32_t level;
        qstring name;
        std::unique_ptr<audio::source> source;
    };

    struct deferred_play {
        std::int32_t instruction;
        std::uint64_t position;
    };

    // A play name with the current variant filled in, and the song's clip of that name.
    struct resolved_play {
        qstring name;
        clip_ptr clip;
    };

    void resolve_plays();
    const resolved_play& resolved(const isong_instruction& play) const;
    bool holds(const isong_condition& condition) const;
    void reevaluate();
    void run_instructions(std::uint64_t& executed);
    void run(std::int32_t index, const isong_instruction& ins);
    void start_voice(std::int32_t instruction, std::uint64_t offset, bool fade);
    void render_voices(short* out, std::uint64_t count);
    bool mix_voice(voice& v, short* out, std::uint64_t got);
    void advance_wait(std::uint64_t w);
    static void fade_out(voice& v);

    bool changed_ = false;
    isong_ptr song_;
    parameter_map parameters_;
    qstring variant_;
    std::vector<voice> voices_;
    std::vector<deferred_play> deferred_;
    std::uint32_t counter_ = 0;
    std::uint64_t wait_ = 0;
    std::vector<short> voice_buffer_;
    boost::unordered_map<qstring, resolved_play> resolved_;
    boost::unordered_set<qstring> kept_names_;
};

} // namespace corvane::audio
