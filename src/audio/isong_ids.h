#pragma once

namespace corvane::audio::isong_id {

// Ids of the predefined interned words that song scripts and song sources switch on.
enum : int {
    variant = 228,
    jump = 322,
    opus = 366,
    alias = 367,
    play = 368,
    wait = 369,
    repeat = 370,
    section = 371,
    event = 372,
};

} // namespace corvane::audio::isong_id
