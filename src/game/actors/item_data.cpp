/*
 * Reads "items.txt" into the item table. Each named block becomes one item_info appended to items,
 * and names maps the name to its index, so item numbers follow file order. The block's properties
 * set the picture, text, price and wearing place. "on" lines compile event scripts with the one
 * shared item compiler. A repeated name is refused through the names lookup. The free functions
 * all reach a single shared table built on first use, and resolve names and numbers through it.
 */
#include "game/actors/item_data.h"

#include "game/actors/data_file_reader.h"
#include "game/actors/item_scripts.h"
#include "game/script/compiler.h"
#include "game/script/parse_error.h"
#include "game/shell/data_files.h"
#include "game/shell/singleton_helper.h"
#include "game/world/inventory.h"
#include "util/log.h"

#include <stdexcept>

namespace corvane::tessera {

namespace {

const char* const items_file = "items.txt";

struct position_word {
    const char* word;
    int position;
};

// Maps the words an equip_pos line may hold to Inventory's place numbers.
constexpr position_word position_words[] = {
    {"RING", Inventory::ring},
    {"MEDALLION", Inventory::medallion},
    {"NECK", Inventory::neck},
    {"SPELL", Inventory::spell},
};

// One compiler for every item script of the run.
const Compiler& item_compiler() {
    // A function-local static, built on the first call and kept for the rest of the run.
    static const std::unique_ptr<Compiler> compiler = make_item_compiler();
    return *compiler;
}

} // namespace

item_data::item_data() : item_data(data_files.read(items_file), item_compiler()) {}

item_data::item_data(const std::string& text, const Compiler& compiler) { read(text, compiler); }

void item_data::read(const std::string& text, const Compiler& compiler) {
    // A name already in names is refused with "Duplicate item name" before its block is read.
    const data_file_reader reader("item", "Duplicate item name",
                                  [this](const std::string& name) { return names.count(name) != 0; });
    reader.read(text, items_file, [this, &compiler](const std::string& name, token_scanner& block) {
        item_info item;
        item.name = name;
        data_file_reader::read_properties(block, [&](const std::string& key, token_scanner& line) {
            read_property(item, key, line, compiler);
        });
        items.push_back(std::move(item));
        // Recorded after push_back, so the index is size - 1: the third item read gets 2.
        names[name] = int(items.size()) - 1;
    });
}

void item_data::read_property(item_info& item, const std::string& key, token_scanner& line, const Compiler& compiler) {
    // Handled apart and returned early because read_event takes a whole block rather than ending
    // with a newline.
    if (key == "on") {
        read_event(item, line, compiler);
        return;
    }
    if (key == "appearance") {
        item.appearance = TileSequenceId(line);
    } else if (key == "text") {
        item.text = line.accept_string();
    } else if (key == "value") {
        item.value = line.accept_int();
    } else if (key == "equip_pos") {
        const std::string word = line.accept_name();
        const position_word* found = nullptr;
        for (const position_word& p : position_words)
            if (word == p.word)
                found = &p;
        if (!found)
            line.raise("Invalid equip_pos");
        item.equip_pos = found->position;
    } else {
        line.raise("Illegal item property: '" + key + "'");
    }
    // Every other property must end its line; extra tokens fail here.
    line.accept_newline();
}

// Faults found once the block is taken are logged here: the reader is past the block
// already, and skipping a line would lose the next property.
void item_data::read_event(item_info& item, token_scanner& line, const Compiler& compiler) {
    // Kept before accept_name moves on, so an illegal event name is reported at that name.
    const token event_token = *line;
    const std::string event = line.accept_name();
    line.accept_symbol(":");
    const token_range block = line.accept_block();
    try {
        // The script is compiled before the event name is checked, so a compile error is reported
        // even when the name is also wrong.
        Script script = compiler(block.first, block.second, {});
        if (event == "use")
            item.on_use = std::move(script);
        else if (event == "equip")
            item.on_equip = std::move(script);
        else if (event == "unequip")
            item.on_unequip = std::move(script);
        else
            throw parse_error(event_token, "Illegal event name: '" + event + "'");
    } catch (const parse_error& e) {
        // The fault is logged and loading goes on; the item just has no script for that event.
        log(log_level::error, e.what());
    }
}

int item_data::index_of(const std::string& name) const {
    const auto found = names.find(name);
    if (found == names.end())
        throw std::runtime_error(illegal_item_name_text(name));
    return found->second;
}

std::shared_ptr<item_data> get_item_data() { return singleton_helper<item_data>::get(); }

// A number outside the table throws std::out_of_range from at().
const item_info& get_item_info(int item) { return get_item_data()->at(item); }

TileSequenceId get_item_seq(const std::string& name) {
    const std::shared_ptr<item_data> data = get_item_data();
    // The shared_ptr keeps the table alive across both the lookup and the read.
    return data->at(data->index_of(name)).appearance;
}

std::string illegal_item_name_text(const std::string& name) { return "Illegal item name: '" + name + "'"; }

int item_name_to_num(const std::string& name) { return get_item_data()->index_of(name); }

} // namespace corvane::tessera
