#include "audio/isong_source.h"

#include "audio/isong_ids.h"
#include "util/exception.h"
#include "util/log.h"

#include <algorithm>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane::audio {

namespace {

// Doubling a running fade-out stops here: the level then drops to 0 within one sample.
constexpr std::int32_t fastest_fade = -isong_source::full_level;

short saturate(std::int32_t v) {
    return static_cast<short>(std::clamp<std::int32_t>(v, -32768, 32767));
}

// A sample at a level, 65536 being unity, rounded down.
std::int32_t at_level(short sample, std::int32_t level) {
    return static_cast<std::int32_t>((std::int64_t{sample} * level) >> 16);
}

// Saturating sums, so loud overlapping voices clip instead of wrapping around.
void add_saturated(short* out, const short* in, std::uint64_t count) {
    std::uint64_t k = 0;
#ifdef __SSE2__
    for (; k + 8 <= count; k += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_adds_epi16(y, x));
    }
#endif
    for (; k < count; ++k)
        out[k] = saturate(out[k] + in[k]);
}

// Adds count samples along a fade from level by step per sample and returns the level
// after them.
std::int32_t add_ramp(short* out, const short* in, std::uint64_t count, std::int32_t level,
                      std::int32_t step) {
    for (std::uint64_t k = 0; k < count; ++k, level += step)
        out[k] = saturate(out[k] + at_level(in[k], level));
    return level;
}

std::uint64_t ceil_div(std::int64_t a, std::int64_t b) {
    return static_cast<std::uint64_t>((a + b - 1) / b);
}

// A play's name with "%s" standing for the variant and "%%" for a '%' sign. A name whose
// '%' signs make anything but exactly one "%s" is kept as written: the names come from
// song scripts, so no formatter is ever handed one as its format.
qstring format_play_name(const qstring& pattern, const qstring& variant) {
    const std::string& text = pattern.str();
    if (text.find('%') == std::string::npos)
        return pattern;
    std::string name;
    int placeholders = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        const char next = i + 1 < text.size() ? text[++i] : '\0';
        if (next == '%')
            name += '%';
        else if (next == 's' && ++placeholders == 1)
            name += variant.str();
        else
            return pattern;
    }
    return placeholders == 1 ? qstring(name) : pattern;
}

// Keeps the items that keep() accepts, in their order, in one pass (dropping many items
// one by one would be quadratic). An item whose keep() throws is dropped, the items after
// it stay, and the exception goes on.
template <typename T, typename Keep> void keep_in_order(std::vector<T>& items, Keep keep) {
    std::size_t kept = 0;
    std::size_t i = 0;
    try {
        for (; i < items.size(); ++i) {
            if (!keep(items[i]))
                continue;
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
        }
    } catch (...) {
        for (++i; i < items.size(); ++i)
            items[kept++] = std::move(items[i]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
        throw;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

} // namespace

isong_source::isong_source(isong_ptr song) : song_(std::move(song)) {
    resolve_plays();
}

isong_source::~isong_source() = default;

void isong_source::set_parameter(qstring name, int value) {
    parameters_[name] = value;
    changed_ = true;
}

void isong_source::set_parameter(qstring name, qstring value) {
    if (name.id() != isong_id::variant)
        return;
    variant_ = value;
    changed_ = true;
    resolve_plays();
}

void isong_source::resolve_plays() {
    for (const qstring& pattern : song_->play_names) {
        resolved_play& entry = resolved_[pattern];
        entry.name = format_play_name(pattern, variant_);
        kept_names_.insert(entry.name);
        const auto found = song_->clips.find(entry.name);
        entry.clip = found == song_->clips.end() ? clip_ptr() : found->second;
    }
}

// Every play's name was resolved when the source started, so this never inserts.
const isong_source::resolved_play& isong_source::resolved(const isong_instruction& play) const {
    return resolved_.find(play.name)->second;
}

bool isong_source::holds(const isong_condition& condition) const {
    switch (condition.kind) {
    case isong_condition::constant:
        return condition.value != 0;
    case isong_condition::parameter: {
        const auto found = parameters_.find(condition.name);
        return found != parameters_.end() && found->second != 0;
    }
    case isong_condition::variant:
        return variant_ == condition.name;
    }
    return false;
}

std::uint64_t isong_source::read(short* buffer, std::uint64_t count) {
    std::fill_n(buffer, count, short{0});
    std::uint64_t produced = 0;
    try {
        // Cleared first: a clip that fails to start while changes are applied is reported
        // once, not at every read after.
        if (changed_) {
            changed_ = false;
            reevaluate();
        }
        if (voice_buffer_.size() < count)
            voice_buffer_.resize(count);
        const std::uint64_t program_size = song_->program.size();
        std::uint64_t executed = 0;
        while (counter_ < program_size || !voices_.empty()) {
            run_instructions(executed);
            const std::uint64_t remaining = count - produced;
            const std::uint64_t w = counter_ >= program_size ? remaining : std::min(wait_, remaining);
            if (w == 0)
                break;
            advance_wait(w);
            executed = 0;
            position_ += w;
            produced += w;
            render_voices(buffer + (produced - w), w);
        }
    } catch (...) {
        log_current_exception();
    }
    return produced;
}

// Runs instructions until a wait is pending or the program has ended. A loop that goes
// round without any wait would hold the audio thread forever: once more instructions
// have run than the program holds without the song moving on, the program ends.
void isong_source::run_instructions(std::uint64_t& executed) {
    const isong::instruction_list& program = song_->program;
    while (wait_ == 0 && counter_ < program.size()) {
        if (++executed > program.size()) {
            log_error("isong %s loops without waiting; its program ends.", song_->folder);
            counter_ = static_cast<std::uint32_t>(program.size());
            return;
        }
        const std::int32_t index = static_cast<std::int32_t>(counter_++);
        run(index, program[index]);
    }
}

void isong_source::run(std::int32_t index, const isong_instruction& ins) {
    switch (ins.kind) {
    case isong_instruction::jump:
        if (holds(ins.condition))
            counter_ = static_cast<std::uint32_t>(ins.value);
        break;
    case isong_instruction::play:
        if (holds(ins.condition))
            start_voice(index, 0, false);
        else
            deferred_.push_back(deferred_play{index, position_});
        break;
    case isong_instruction::wait:
        // Never wraps: the reader takes only counts from 0 to 2^63 - 1.
        wait_ = static_cast<std::uint64_t>(ins.value) * 2;
        break;
    case isong_instruction::event:
        if (holds(ins.condition))
            events_.push_back(ins.name);
        break;
    }
}

// A deferred play only waits for its condition until the wait after it runs out.
void isong_source::advance_wait(std::uint64_t w) {
    if (wait_ > w) {
        wait_ -= w;
    } else if (wait_ != 0) {
        wait_ = 0;
        deferred_.clear();
    }
}

void isong_source::reevaluate() {
    const isong::instruction_list& program = song_->program;
    const std::size_t existing = voices_.size();
    for (std::size_t i = 0; i < existing; ++i) {
        voice& v = voices_[i];
        const isong_instruction& ins = program[static_cast<std::size_t>(v.instruction)];
        if (!holds(ins.condition)) {
            fade_out(v);
            continue;
        }
        if (resolved(ins).name == v.name)
            continue;
        const bool was_fading_out = v.step < 0;
        const std::uint64_t at = v.source->position();
        const std::int32_t instruction = v.instruction;
        fade_out(v);
        if (!was_fading_out)
            start_voice(instruction, at, true);
    }
    keep_in_order(deferred_, [&](const deferred_play& play) {
        if (!holds(program[static_cast<std::size_t>(play.instruction)].condition))
            return true;
        start_voice(play.instruction, position_ > play.position ? position_ - play.position : 0, true);
        return false;
    });
}

void isong_source::start_voice(std::int32_t instruction, std::uint64_t offset, bool fade) {
    const resolved_play& play = resolved(song_->program[static_cast<std::size_t>(instruction)]);
    if (!play.clip) {
        log_error("Audio clip not found: %s:%s", song_->folder, play.name);
        return;
    }
    std::unique_ptr<source> started(play.clip->start());
    if (offset != 0)
        started->seek(offset);
    voices_.push_back(voice{instruction, fade ? 1 : 0, fade ? 0 : full_level, play.name, std::move(started)});
}

void isong_source::fade_out(voice& v) {
    v.step = v.step >= 0 ? -1 : std::max(v.step * 2, fastest_fade);
}

// Voices that end leave the list in one pass that keeps the order of the rest. A voice
// whose source fails is dropped before the failure goes on, so one broken clip does not
// fail every read after.
void isong_source::render_voices(short* out, std::uint64_t count) {
    keep_in_order(voices_, [&](voice& v) {
        const std::uint64_t got = std::min(v.source->read(voice_buffer_.data(), count), count);
        return got != 0 && mix_voice(v, out, got);
    });
}

// Adds what a voice rendered along its fade; false once a fade-out has reached silence.
bool isong_source::mix_voice(voice& v, short* out, std::uint64_t got) {
    const short* in = voice_buffer_.data();
    if (v.step == 0) {
        add_saturated(out, in, got);
        return true;
    }
    if (v.step > 0) {
        const std::uint64_t ramp = std::min(ceil_div(full_level - v.level, v.step), got);
        v.level = std::min(add_ramp(out, in, ramp, v.level, v.step), full_level);
        add_saturated(out + ramp, in + ramp, got - ramp);
        return true;
    }
    const std::uint64_t ramp = std::min(ceil_div(v.level, -std::int64_t{v.step}), got);
    v.level = std::max(add_ramp(out, in, ramp, v.level, v.step), 0);
    return v.level > 0;
}

} // namespace corvane::audio
