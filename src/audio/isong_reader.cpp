/*
 * Builds a scripted song from a folder. load_isong loads each ".opus" file through a non-decoding
 * clip cache, then read_isong lexes "isong.txt" with hash comments and parses it. The reader turns
 * top-level statements into the song's program. Repeat and section blocks are expanded in place,
 * so the program holds no nesting. A final pass resolves jumps to label indices and gathers play
 * names. Limits on instruction count and block depth fail through the scanner.
 */
#include "audio/isong_reader.h"

#include "audio/clip_cache.h"
#include "audio/isong_ids.h"
#include "core/lexer.h"
#include "core/token_scanner.h"
#include "util/exception.h"
#include "util/fs/path.h"
#include "util/log.h"

#include <boost/container/vector.hpp>
#include <boost/unordered_set.hpp>

#include <utility>

namespace corvane::audio {

namespace {

using instruction_list = isong::instruction_list;

const std::string script_name = "isong.txt";
const std::string clip_suffix = ".opus";

// Reads statement after statement into one song; blocks are read into lists of their
// own and expanded where they stand.
class isong_reader {
public:
    isong_reader(const boost::container::vector<token>& tokens, isong& song) : s_(tokens), song_(song) {}

    void read() {
        while (!s_.at_end())
            top_statement();
        finish();
    }

private:
    // A ':' starts a label and the variant word starts a declaration; anything else is an
    // instruction at depth 0, so labels and declarations can only appear at top level.
    void top_statement() {
        if (s_.token_is_symbol(":"))
            label();
        else if (is_variant_word())
            variant_declaration();
        else
            instruction(song_.program, 0);
    }

    bool is_variant_word() const {
        // Compares the word's interned id, so only the predefined variant word matches; false at
        // the end of the tokens.
        return !s_.at_end() && s_->type == token::word && s_->text.id() == isong_id::variant;
    }

    void label() {
        s_.accept_symbol(":");
        const qstring name = s_.accept_name();
        s_.accept_symbol(":");
        // A label is written ": name :" and maps to the program's size at that point, the index of
        // the next instruction. After three instructions, ":loop:" maps to 3; naming a label again
        // overwrites it.
        song_.labels[name] = static_cast<std::int32_t>(song_.program.size());
    }

    void variant_declaration() {
        ++s_;
        // Names are kept in declaration order with duplicates, e.g. "variant calm, tense;" appends
        // two.
        song_.variant_names.push_back(s_.accept_name());
        while (s_.token_is_symbol(",")) {
            ++s_;
            song_.variant_names.push_back(s_.accept_name());
        }
        s_.accept_symbol(";");
    }

    void instruction(instruction_list& out, int depth) {
        const qstring word = s_.accept_name();
        // An unknown word is logged and adds nothing; the tokens after it are then read as the
        // next statement.
        switch (word.id()) {
        case isong_id::jump:
            return simple(out, isong_instruction::jump, s_.accept_name());
        case isong_id::play:
            return simple(out, isong_instruction::play, s_.accept_single_quote_string());
        case isong_id::event:
            return simple(out, isong_instruction::event, s_.accept_name());
        case isong_id::wait:
            return wait(out);
        case isong_id::alias:
            return alias();
        case isong_id::repeat:
            return repeat(out, depth);
        case isong_id::section:
            return section(out, depth);
        default:
            log_error("Syntax error: invalid isong instruction '%s'.", word);
        }
    }

    void simple(instruction_list& out, isong_instruction::kind_type kind, const qstring& name) {
        isong_instruction ins;
        ins.kind = kind;
        ins.name = name;
        ins.condition = condition();
        s_.accept_symbol(";");
        append(out, ins);
    }

    void wait(instruction_list& out) {
        // A copy taken before the count, so fail reports from the count's position rather than
        // after it.
        const token_scanner at = s_;
        isong_instruction ins;
        ins.kind = isong_instruction::wait;
        ins.value = s_.accept_int();
        if (ins.value < 0)
            at.fail("Negative isong wait count.");
        ins.condition = condition();
        s_.accept_symbol(";");
        append(out, ins);
    }

    // An optional "if" and what follows it; a plain instruction is always on.
    isong_condition condition() {
        // The default condition is constant 1, so an instruction without "if" always acts.
        isong_condition c;
        if (!s_.token_is_keyword("if"))
            return c;
        ++s_;
        // "if name" tests a parameter; "if variant : name" tests the current variant.
        if (!is_variant_word()) {
            c.kind = isong_condition::parameter;
            c.name = s_.accept_name();
            return c;
        }
        ++s_;
        s_.accept_symbol(":");
        c.kind = isong_condition::variant;
        c.name = s_.accept_name();
        return c;
    }

    void alias() {
        const qstring name = s_.accept_name();
        s_.accept_symbol("=");
        const qstring other = s_.accept_name();
        s_.accept_symbol(";");
        // Copies the entry as it stands when the alias is read, so an earlier alias can be aliased
        // again. A missing other gets an empty entry of its own through operator[], and name
        // shares it. An alias adds no instruction.
        const clip_ptr target = song_.clips[other];
        song_.clips[name] = target;
    }

    void repeat(instruction_list& out, int depth) {
        const std::int64_t count = s_.accept_int();
        // The block is read even when the count discards it, so its tokens are always consumed.
        const instruction_list body = block(depth + 1);
        if (count <= 0 || body.empty())
            return;
        // Dividing the remaining room by the body size keeps count times size from overflowing.
        // With room for 10 and a body of 3, a count of 3 passes and 4 fails.
        if (static_cast<std::uint64_t>(count) > (isong_max_instructions - out.size()) / body.size())
            too_long();
        out.reserve(out.size() + static_cast<std::size_t>(count) * body.size());
        for (std::int64_t i = 0; i < count; ++i)
            out.insert(out.end(), body.begin(), body.end());
    }

    void section(instruction_list& out, int depth) {
        const qstring name = s_.accept_name();
        const auto found = song_.sections.find(name);
        // "section name;" inserts a copy of an earlier definition. An undefined name is logged and
        // gets an empty entry, so later uses append nothing silently and a later definition is
        // logged as a duplicate.
        if (s_.token_is_symbol(";")) {
            ++s_;
            if (found == song_.sections.end()) {
                log_error("Undefined isong section: %s", name);
                song_.sections[name];
                return;
            }
            append(out, found->second);
            return;
        }
        if (found != song_.sections.end())
            log_error("Duplicate defined isong section: %s", name);
        // A definition is expanded where it stands and also stored, replacing any earlier body;
        // only uses after it can see it.
        instruction_list body = block(depth + 1);
        append(out, body);
        song_.sections[name] = std::move(body);
    }

    instruction_list block(int depth) {
        // Top-level instructions run at depth 0 and their first block at depth 1; the check comes
        // before '{' is read.
        if (depth > isong_max_block_depth)
            s_.fail("isong blocks nested deeper than " + std::to_string(isong_max_block_depth) + ".");
        s_.accept_symbol("{");
        instruction_list body;
        while (!s_.token_is_symbol("}"))
            instruction(body, depth);
        ++s_;
        return body;
    }

    void append(instruction_list& out, const isong_instruction& ins) {
        make_room(out, 1);
        out.push_back(ins);
    }

    void append(instruction_list& out, const instruction_list& part) {
        make_room(out, part.size());
        out.insert(out.end(), part.begin(), part.end());
    }

    void make_room(const instruction_list& out, std::size_t more) const {
        // Every append passes this check, so out never exceeds isong_max_instructions and the
        // subtraction cannot wrap.
        if (more > isong_max_instructions - out.size())
            too_long();
    }

    [[noreturn]] void too_long() const {
        s_.fail("isong program longer than " + std::to_string(isong_max_instructions) + " instructions.");
    }

    // Jumps go to where their labels ended up (the start for a label nobody defines), and
    // the names that plays use are gathered once.
    void finish() {
        boost::unordered_set<qstring> seen;
        // Runs over the fully expanded program, so jumps copied out of blocks are resolved too.
        // Play names are kept in order of first use, each once.
        for (isong_instruction& ins : song_.program) {
            if (ins.kind == isong_instruction::jump) {
                const auto label = song_.labels.find(ins.name);
                ins.value = label == song_.labels.end() ? 0 : label->second;
            } else if (ins.kind == isong_instruction::play && seen.insert(ins.name).second) {
                song_.play_names.push_back(ins.name);
            }
        }
    }

    token_scanner s_;
    isong& song_;
};

} // namespace

isong_ptr read_isong(const std::string& script, const qstring& file_name, const std::string& folder,
                     isong::clip_map clips) {
    // Held by the intrusive pointer from the start, so a lexing or parsing throw frees the partly
    // built song.
    const boost::intrusive_ptr<isong> song(new isong);
    song->folder = folder;
    song->clips = std::move(clips);
    lexer_options options;
    options.hash_comments = true;
    const boost::container::vector<token> tokens = lex(script, file_name, options);
    isong_reader(tokens, *song).read();
    return song;
}

isong_ptr load_isong(const fs::path& folder) {
    // Clips are cached by the opus type and left undecoded; every ".opus" file in the folder loads
    // now, before the script is read.
    clip_cache cache(folder, qstring(isong_id::opus), false);
    isong::clip_map clips;
    for (const std::string& file : folder.list_files()) {
        if (file.size() >= clip_suffix.size() && file.ends_with(clip_suffix)) {
            const qstring name(file.substr(0, file.size() - clip_suffix.size()));
            clips[name] = cache.get_clip(name);
        }
    }
    const fs::path script = folder / script_name;
    // The script's path text becomes the lexer's file name, so messages point at it.
    return read_isong(script.read_text(), qstring(script.str()), folder.str(), std::move(clips));
}

} // namespace corvane::audio
