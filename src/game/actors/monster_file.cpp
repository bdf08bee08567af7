// The reader of monster files: the kind's base description and its nested state blocks.
#include "game/actors/damage_types.h"
#include "game/actors/monster_compiler.h"
#include "game/actors/monster_desc.h"
#include "game/script/lexer.h"
#include "game/script/parse_error.h"
#include "game/script/token_scanner.h"
#include "game/sound/music.h"
#include "game/world/generic_execution_context.h"
#include "util/log.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::tessera {

namespace {

// Pairs a command word with the flag bits it sets.
struct flag_word {
    std::string_view word;
    unsigned bits;
};

// no_freeze also sets no_fall, and boss also sets always_active, so one word can set two bits.
constexpr flag_word flag_words[] = {
    {"solid", monster_flag::solid},
    {"ceiling_crawler", monster_flag::ceiling_crawler},
    {"ethereal", monster_flag::ethereal},
    {"damage_all", monster_flag::damage_all},
    {"no_fall", monster_flag::no_fall},
    {"no_freeze", monster_flag::no_freeze | monster_flag::no_fall},
    {"no_leave", monster_flag::no_leave},
    {"no_chill", monster_flag::no_chill},
    {"no_blood", monster_flag::no_blood},
    {"custom_death", monster_flag::custom_death},
    {"always_active", monster_flag::always_active},
    {"boss", monster_flag::boss | monster_flag::always_active},
};

// These are in monster_event order, so find_event's index is the event number.
constexpr std::string_view event_words[monster_event::count] = {
    "update", "init", "death", "draw", "interact", "damage", "enter_state", "leave_state", "notify",
};

// A frame takes one to four numbers; read_frame explains how they are read.
constexpr int max_frame_numbers = 4;

using state_ptr = boost::shared_ptr<MonsterStateDesc>;

// A block the reader is inside: the base description or a state block.
struct open_block {
    state_ptr desc;
    // The state number the block fills when it closes. It is unused for the base.
    int state = 0;
    // This is false only for the base, which never goes into out.states on its own close.
    bool is_state = false;
};

// Returns null for a word that is not a flag, so read_command goes on to its other commands.
const flag_word* find_flag(const std::string& word) {
    for (const flag_word& f : flag_words)
        if (word == f.word)
            return &f;
    return nullptr;
}

// The commands that set one number of the description.
std::int32_t MonsterStateDesc::*number_field(const std::string& word) {
    // Member pointers let read_command set any one of these numbers with a single accept_int.
    static const std::pair<std::string_view, std::int32_t MonsterStateDesc::*> fields[] = {
        {"width", &MonsterStateDesc::width},
        {"height", &MonsterStateDesc::height},
        {"x_offset", &MonsterStateDesc::x_offset},
        {"y_offset", &MonsterStateDesc::y_offset},
        {"corner_cutoff", &MonsterStateDesc::corner_cutoff},
        {"alignment", &MonsterStateDesc::alignment},
    };
    for (const auto& [name, field] : fields)
        if (word == name)
            return field;
    return nullptr;
}

// Returns -1 for a word that names no event.
int find_event(const std::string& word) {
    for (int i = 0; i < monster_event::count; ++i)
        if (word == event_words[i])
            return i;
    return -1;
}

// Whether the next token reads as an integer; takes it when it does.
bool try_int(token_scanner& tokens, int& n) {
    // Reads from a copy so that a failure leaves the tokens where they were. The copy is kept only
    // on success.
    token_scanner attempt = tokens;
    try {
        n = attempt.accept_int();
    } catch (const parse_error&) {
        return false;
    }
    tokens = attempt;
    return true;
}

class monster_file_reader {
public:
    monster_file_reader(MonsterDesc& out, const boost::container::vector<token>& tokens) : out_(out), tokens_(tokens) {}

    void read();

private:
    // The innermost open block. The stack is never empty here, because the base is pushed first
    // and close_block never pops it.
    MonsterStateDesc& current() { return *stack_.back().desc; }

    void read_line();
    void close_block();
    void read_command(const std::string& word);
    void open_state();
    void read_event();
    void read_touch_damage();
    std::uint64_t read_damage_mask();
    void read_appearance();
    appearance_frame read_frame();
    void recover();
    void finish();

    MonsterDesc& out_;
    token_scanner tokens_;
    std::vector<open_block> stack_;
};

void monster_file_reader::read() {
    // The base description stays at the bottom of the stack for the whole read.
    stack_.push_back({boost::make_shared<MonsterStateDesc>(), 0, false});
    while (!tokens_.at_end()) {
        try {
            read_line();
        } catch (const parse_error& e) {
            log(log_level::error, e.what());
            recover();
        }
    }
    finish();
}

void monster_file_reader::read_line() {
    if (tokens_.token_is(token::dedent)) {
        close_block();
        return;
    }
    read_command(tokens_.accept_name());
}

// The base is never closed: a stray dedent is reported and reading goes on with the line
// after it, nothing skipped.
void monster_file_reader::close_block() {
    // The dedent is copied before advancing so the error can point at it.
    const token dedent = *tokens_;
    ++tokens_;
    if (stack_.size() == 1) {
        log(log_level::error, parse_error(dedent, "Unmatched dedent").what());
        return;
    }
    // Copied because pop_back destroys the element.
    const open_block closed = stack_.back();
    stack_.pop_back();
    // Only state blocks are stored. A later block with the same number replaces an earlier one.
    if (closed.is_state)
        out_.states[std::size_t(closed.state)] = closed.desc;
}

void monster_file_reader::recover() {
    try {
        tokens_.skip_rest_of_line();
    } catch (const parse_error& e) {
        // Only at the end of the tokens: there is nothing left to read.
        log(log_level::error, e.what());
    }
}

void monster_file_reader::read_command(const std::string& word) {
    // Taken before dispatch, while the state and on commands use the stack themselves.
    MonsterStateDesc& desc = current();
    if (word == "state") {
        open_state();
        return;
    }
    if (word == "on") {
        read_event();
        return;
    }
    if (const flag_word* flag = find_flag(word)) {
        desc.flags = std::uint16_t(desc.flags | flag->bits);
    } else if (word == "corpse") {
        // corpse takes a name and four integers and keeps none of them.
        tokens_.accept_name();
        for (int i = 0; i < 4; ++i)
            tokens_.accept_int();
    } else if (word == "touch_damage") {
        read_touch_damage();
    } else if (word == "immune") {
        desc.immune = read_damage_mask();
    } else if (word == "resist") {
        desc.resist = read_damage_mask();
    } else if (word == "vulnerable") {
        desc.vulnerable = read_damage_mask();
    } else if (word == "appearance") {
        read_appearance();
    } else if (std::int32_t MonsterStateDesc::*field = number_field(word)) {
        desc.*field = tokens_.accept_int();
    } else if (word == "speech_offset") {
        desc.speech_offset_x = tokens_.accept_int();
        desc.speech_offset_y = tokens_.accept_int();
    } else if (word == "z") {
        // z belongs to the kind, not the state, so it is set whichever block is open, and the last
        // z in the file wins.
        out_.z = tokens_.accept_int();
    } else if (word == "music") {
        desc.music = music::get(tokens_.accept_name());
    } else if (word == "splatter") {
        // Any name other than green leaves the splatter unchanged, which may be a value inherited
        // from the enclosing block.
        if (tokens_.accept_name() == "green")
            desc.splatter = 1;
    } else {
        tokens_.raise("Invalid monster command");
    }
    // Every command except state and on must end its line here. Extra tokens raise, and recovery
    // skips what is left of the line.
    tokens_.accept_newline();
}

// "state <n>:" and an indented block, read as the lines that follow.
void monster_file_reader::open_state() {
    const token number_token = *tokens_;
    const int number = tokens_.accept_int();
    // With sixteen states, numbers from 0 to 15 pass, while 16 and -1 are rejected.
    if (number < 0 || number >= MonsterDesc::state_count)
        throw parse_error(number_token, "Invalid state number");
    tokens_.accept_symbol(":");
    if (!tokens_.token_is(token::newline))
        tokens_.raise("expected newline");
    // Looks past the newline on a copy, so a missing indent raises while the scanner still sits at
    // the newline.
    token_scanner after_line = tokens_;
    ++after_line;
    if (!after_line.token_is(token::indent))
        tokens_.raise("block expected");
    ++after_line;
    // Steps over both the newline and the indent. The block's lines are then read by read's loop
    // until the matching dedent closes the block.
    tokens_ = after_line;

    const state_ptr& enclosing = stack_.back().desc;
    // Starts as a copy of the enclosing block, so a state inherits every setting of the base or
    // outer state, and only its own lines override them.
    auto block = boost::make_shared<MonsterStateDesc>(*enclosing);
    block->parent = enclosing;
    block->depth = enclosing->depth + 1;
    // Entry and exit blocks are not inherited: a state has only the ones it declares itself.
    block->events[monster_event::enter_state] = Script();
    block->events[monster_event::leave_state] = Script();
    stack_.push_back({block, number, true});
}

// Faults found once the block is taken are logged here: the reader is already past the
// block, and skipping a line would lose the next command (or a state block's end).
void monster_file_reader::read_event() {
    const token event_token = *tokens_;
    const std::string word = tokens_.accept_name();
    tokens_.accept_symbol(":");
    const token_range block = tokens_.accept_block();
    try {
        // Compiled before the name is checked, so a compile fault is reported ahead of a bad event
        // name.
        Script script = monster_compiler()(block.first, block.second, {});
        const int event = find_event(word);
        if (event < 0)
            throw parse_error(event_token, "Illegal event name: '" + word + "'");
        current().events[std::size_t(event)] = std::move(script);
    } catch (const parse_error& e) {
        log(log_level::error, e.what());
    }
}

void monster_file_reader::read_touch_damage() {
    MonsterStateDesc& desc = current();
    desc.touch_damage = tokens_.accept_int();
    // When no word follows, the damage type is physical.
    desc.touch_damage_type = tokens_.token_is(token::word) ? damage_name_to_num(tokens_.accept_name()) : damage_type::physical;
}

// Unknown names are reported by the name lookup and add nothing.
std::uint64_t monster_file_reader::read_damage_mask() {
    std::uint64_t mask = 0;
    while (tokens_.token_is(token::word)) {
        const std::string name = tokens_.accept_name();
        if (name == "all") {
            // all sets every bit. Names after it add nothing, and names before it are covered as
            // well.
            mask = ~std::uint64_t(0);
            continue;
        }
        const int type = damage_name_to_num(name);
        // For example, types 0 and 3 give a mask of 9.
        if (type >= 0)
            mask |= std::uint64_t(1) << type;
    }
    return mask;
}

void monster_file_reader::read_appearance() {
    boost::container::vector<appearance_frame> frames;
    frames.push_back(read_frame());
    // Frames joined by | become layers, kept in file order.
    while (tokens_.token_is_symbol("|")) {
        ++tokens_;
        frames.push_back(read_frame());
    }
    // Replaces the inherited appearance rather than adding to it.
    current().appearance = std::move(frames);
}

// "<set> <marks> a [b [c [d]]]": one number is the tile, two are an ignored number and
// the tile, three the tile and its place, four an ignored number, the tile and its place.
appearance_frame monster_file_reader::read_frame() {
    const std::string set = tokens_.accept_name();
    int flags = 0;
    for (;;) {
        // ! sets its bit however often it appears, while - and + toggle theirs, so a pair of the
        // same mark cancels out.
        if (tokens_.token_is_symbol("!"))
            flags |= 0x400;
        else if (tokens_.token_is_symbol("-"))
            flags ^= 0x40;
        else if (tokens_.token_is_symbol("+"))
            flags ^= 0x80;
        else
            break;
        ++tokens_;
    }
    int numbers[max_frame_numbers] = {tokens_.accept_int(), 0, 0, 0};
    int count = 1;
    // Takes up to three more integers and stops at the first token that is not one.
    while (count < max_frame_numbers && try_int(tokens_, numbers[count]))
        ++count;
    appearance_frame frame;
    // For example, "s 7 3 5" gives tile 7 at x 3 and y 5, while "s 1 7 3 5" ignores the 1 and
    // gives the same frame.
    const bool skips_first = count == 2 || count == 4;
    frame.sequence = TileSequenceId(set, numbers[skips_first ? 1 : 0], flags);
    if (count >= 3) {
        frame.x = numbers[count - 2];
        frame.y = numbers[count - 1];
    }
    return frame;
}

void monster_file_reader::finish() {
    // Decided before the gaps are filled, so it is true only when the file has a block for the
    // death state.
    out_.has_death_state = bool(out_.states[MonsterDesc::death_state]);
    // Each state the file leaves out shares the base description by pointer.
    for (state_ptr& state : out_.states)
        if (!state)
            state = stack_.back().desc;
}

} // namespace

void read_monster_desc(MonsterDesc& out, const std::string& name, const std::string& text,
                       const std::string& file_name) {
    // Reset first, because out may hold an earlier read.
    out.has_death_state = false;
    out.states = {};
    out.z = 16;
    out.name = name;
    boost::container::vector<token> tokens;
    lex(text, tokens, file_name);
    monster_file_reader(out, tokens).read();
}

} // namespace corvane::tessera
