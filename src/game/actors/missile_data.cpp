/*
 * Parses the missile file into missile_info entries, appended in file order, with each name mapped
 * to its index in names. Each block's property lines set fields or flag bits. Width and height
 * that were not given come from the appearance, and the half sizes are derived afterwards.
 * get_missile_data hands out the single game table, and missile_name_to_num looks names up in it,
 * throwing on an unknown name.
 */
#include "game/actors/missile_data.h"

#include "game/actors/appearance_size.h"
#include "game/actors/damage_types.h"
#include "game/actors/data_file_reader.h"
#include "game/shell/data_files.h"
#include "game/shell/singleton_helper.h"
#include "util/log.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

const char* const missiles_file = "missiles.txt";

struct flag_word {
    const char* key;
    int flag;
};

// These are the keys that only set a flag bit and take no words. A key matched neither here nor by
// read_property's named cases is reported through line.raise.
constexpr flag_word flag_words[] = {
    {"gravity", missile_info::gravity},
    {"float", missile_info::floats},
    {"underwater", missile_info::underwater},
    {"rotate", missile_info::rotate},
};

} // namespace

missile_data::missile_data() : missile_data(data_files.read(missiles_file)) {}

missile_data::missile_data(const std::string& text) { read(text); }

void missile_data::read(const std::string& text) {
    // The callback tells the reader whether a name is already in names; the reader is given this
    // together with the duplicate-name message.
    const data_file_reader reader("missile", "Duplicate missile name",
                                  [this](const std::string& name) { return names.count(name) != 0; });
    reader.read(text, missiles_file, [this](const std::string& name, token_scanner& block) {
        missile_info info;
        info.name = name;
        data_file_reader::read_properties(
            block, [&info](const std::string& key, token_scanner& line) { read_property(info, key, line); });
        // Sizes are completed only after every property line is read, so the order of the width,
        // height and appearance lines in a block does not matter.
        complete_size(info);
        types.push_back(std::move(info));
        // The index is the position just pushed, so the third block in the file gets index 2.
        names[name] = int(types.size()) - 1;
    });
}

void missile_data::read_property(missile_info& info, const std::string& key, token_scanner& line) {
    if (key == "appearance") {
        const std::string set = line.accept_name();
        info.appearance = TileSequenceId(set, line.accept_int(), 0);
    } else if (key == "damage") {
        info.damage = line.accept_int();
        // The damage type word is optional: "damage 3 cold" names the type, while "damage 3" alone
        // means physical.
        info.damage_type = line.token_is(token::word) ? damage_name_to_num(line.accept_name()) : damage_type::physical;
    } else if (key == "width") {
        info.width = line.accept_int();
    } else if (key == "height") {
        info.height = line.accept_int();
    } else if (key == "mirror") {
        read_mirroring(info, line);
    } else {
        const flag_word* found = nullptr;
        for (const flag_word& f : flag_words)
            if (key == f.key)
                found = &f;
        if (!found)
            line.raise("Illegal missile property: '" + key + "'");
        info.flags |= found->flag;
    }
    // Every property must end its line, so extra tokens after the expected ones fail here.
    line.accept_newline();
}

// Words are read until the next token is not a word. Unknown words are only logged, not fatal. A
// bare "mirror" line, or one with only unknown words, sets horizontal mirroring, unless a mirror
// bit was already set by an earlier line.
void missile_data::read_mirroring(missile_info& info, token_scanner& line) {
    constexpr int both = missile_info::mirror_horizontally | missile_info::mirror_vertically;
    while (line.token_is(token::word)) {
        const std::string word = line.accept_name();
        if (word == "horiz")
            info.flags |= missile_info::mirror_horizontally;
        else if (word == "vert")
            info.flags |= missile_info::mirror_vertically;
        else
            log(log_level::error, "Illegal type of missile mirroring: %s", word);
    }
    if ((info.flags & both) == 0)
        info.flags |= missile_info::mirror_horizontally;
}

void missile_data::complete_size(missile_info& info) {
    // A width or height below 1, including the default 0, is taken from the appearance.
    if (info.width < 1)
        info.width = appearance_width(info.appearance);
    if (info.height < 1)
        info.height = appearance_height(info.appearance);
    // Halves round down: a width of 7 gives 3.
    info.half_width = info.width / 2;
    info.half_height = info.height / 2;
}

int missile_data::index_of(const std::string& name) const {
    const auto found = names.find(name);
    if (found == names.end())
        throw std::runtime_error(illegal_missile_name_text(name));
    return found->second;
}

std::shared_ptr<missile_data> get_missile_data() { return singleton_helper<missile_data>::get(); }

int missile_name_to_num(const std::string& name) { return get_missile_data()->index_of(name); }

std::string illegal_missile_name_text(const std::string& name) { return "Illegal missile name: '" + name + "'"; }

} // namespace corvane::tessera
