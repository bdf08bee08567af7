#pragma once

#include "audio/clip.h"
#include "util/qstring.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::audio {

// When an instruction acts: always (a constant), while a parameter is not 0, or while a
// variant is the current one.
struct isong_condition {
    enum kind_type : std::int32_t { constant = 0, parameter = 1, variant = 2 };

    kind_type kind = constant;
    std::int32_t value = 1;
    qstring name;
};

struct isong_instruction {
    enum kind_type : std::int32_t { jump = 0, play = 1, wait = 2, event = 3 };

    kind_type kind = jump;
    // A wait's stereo frames; a jump's target index.
    std::int64_t value = 0;
    // A jump's label, a play's clip name (maybe with a '%' placeholder for the variant),
    // an event's name.
    qstring name;
    isong_condition condition;
};

// A scripted song: a program of plays, waits, jumps and events over a folder's clips,
// with every repeat and section already expanded. Filled once by its reader, then only
// read; its sources keep it alive.
class isong : public clip {
public:
    using instruction_list = std::vector<isong_instruction>;
    using clip_map = boost::unordered_map<qstring, clip_ptr>;

    source* start() const override;

    // The folder's text, for messages.
    std::string folder;
    instruction_list program;
    std::vector<qstring> variant_names;
    boost::unordered_map<qstring, std::int32_t> labels;
    boost::unordered_map<qstring, instruction_list> sections;
    // An alias of a name that nothing provides leaves an empty entry.
    clip_map clips;
    // Every distinct name the program's plays use, for sources to resolve up front.
    std::vector<qstring> play_names;
};

using isong_ptr = boost::intrusive_ptr<const isong>;

} // namespace corvane::audio
