/*
 * Builds and runs the help screen: a fixed list of pages of formatted text and tile pictures,
 * drawn in a frame with a page indicator. The movement keys turn the pages and the menu key
 * leaves. Page text passes through help_markup, which first replaces "$" placeholders with the
 * current key names and then gives every "{" a cyan colour, so braced words in the source text
 * come out highlighted. Pages and indicator use one outline font at size 16 from the font cache.
 * show_help builds an interaction at the requested page and invokes it.
 */
#include "game/shell/help_interaction.h"

#include "game/shell/font.h"
#include "game/shell/font_cache.h"
#include "game/shell/input.h"
#include "game/shell/ui_tiles.h"
#include "game/shell/window_interaction.h"

#include <utility>

namespace corvane::tessera {
namespace {

// Opaque white in the 0xRRGGBBAA form the fonts take.
constexpr unsigned int title_colour = 0xffffffff;
// Opaque yellow, the colour of unbraced page text.
constexpr unsigned int text_colour = 0xffff00ff;
constexpr unsigned int indicator_colour = 0xffffffff;
// The title's layout width and the axis it is centred on.
constexpr int page_width = 640;
constexpr int wide = 608;
constexpr int credits_x = 16;

// Every call goes through get_font, so the pages and the indicator receive the same cached font
// object.
boost::shared_ptr<font> page_font() { return get_font("VeraSeBd.ttf", 16); }

// The key description a placeholder letter stands for; the action is -1 for none.
std::pair<const char*, int> placeholder(char letter) {
    // The prefix opens a markup brace that replace_key_names closes with ")}". E.g. "$j" becomes
    // "{jump key (" + the key's name + ")}".
    switch (letter) {
    case 'd': return {"{down key (", Input::down};
    case 'f': return {"{fire key (", Input::fire};
    case 'j': return {"{jump key (", Input::jump};
    case 'l': return {"{left key (", Input::left};
    case 'm': return {"{menu key (", Input::menu};
    case 'r': return {"{right key (", Input::right};
    case 's': return {"{status key (", Input::inventory};
    case 'u': return {"{up key (", Input::up};
    default: return {"", -1};
    }
}

std::string replace_key_names(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') {
            out += text[i];
            continue;
        }
        // A trailing '$' with no letter after it is dropped.
        if (++i == text.size())
            break;
        const auto [prefix, action] = placeholder(text[i]);
        // An unknown letter drops both the '$' and the letter.
        if (action >= 0)
            out += prefix + Input::get_key_name(action) + ")}";
    }
    return out;
}

std::string highlight(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        // This turns each brace into "{00ffff:". formatted_text reads the six digits as cyan and
        // skips the ':' as the seventh markup byte.
        if (c == '{')
            out += "00ffff:";
    }
    return out;
}

// Page order fixes the page numbers: index 0 is the first page shown.
std::vector<help_page> build_pages() {
    const auto face = page_font();
    std::vector<help_page> pages;

    // Each page reference is used only before the next emplace_back, which may reallocate the
    // vector and invalidate it.
    help_page& controls = pages.emplace_back("Basic Controls", face);
    controls.add_text("Press {left} and {right} to walk.", 16, 48, 512);
    // Text at x 16 and 512 wide ends at 528, leaving the column from 544 for the picture. The next
    // row swaps sides, with the picture at 16 and the text at 96.
    controls.add_picture("quest_ilsea_walk", 0, 544, 48);
    controls.add_text("Press {down} to duck.  Keep {down} pressed to look down.", 96, 128, 512);
    controls.add_picture("quest_ilsea_crouch", 0, 16, 128);
    controls.add_text("Press {up} to enter doors, talk with people, interact with objects, or to look up.", 16,
                      208, 512);
    controls.add_picture("quest_ilsea_stand", 4, 544, 208);
    controls.add_text("Press {ctrl} to jump.  Keep {ctrl} pressed to jump higher.", 96, 288, 512);
    controls.add_picture("quest_ilsea_jump", 0, 16, 288);
    controls.add_text("Hold down {alt} to gather magic power.  Release {alt} to cast a spell.  Greater spells, "
                      "once learned, require more power.",
                      16, 368, 512);
    controls.add_picture("quest_ilsea_stand", 1, 544, 368);

    // Line feeds in the text start new lines, and an empty line separates blocks.
    pages.emplace_back("More controls", face)
        .add_text("{Esc} - main menu\n{Space} - inventory box (see pages 3-4)\n\nShortcut keys:\n  {F1} - help\n"
                  "  {1} to {3} - select spell\n  {9} - Use mana potion\n  {0} - Use healing potion\n",
                  16, 48, wide);

    help_page& inventory = pages.emplace_back("Inventory (1/2)", face);
    inventory.add_text("Press {space} to bring up the inventory box.", 16, 48, wide);
    inventory.add_picture("inventory_sample", 0, 56, 96);
    inventory.add_text(
        "This shows all of the items you are carrying and all the magic you know.  A number on an items "
        "indicates how many items of that type you are carrying, or (in the case of magic) how many spells you "
        "know for that type of magic.\n\nAn {E} indicates that an item is equipped.  You can only equip one item "
        "of each class except for rings.  You can equip two rings, one on each hand.  Equipped rings are "
        "indicated with {R} and {L} instead of {E}.",
        16, 192, wide);

    help_page& using_items = pages.emplace_back("Inventory (2/2)", face);
    using_items.add_picture("inventory_sample", 0, 56, 48);
    using_items.add_text("Press {left} and {right} to select an inventory item.  The bottom of the inventory box "
                         "shows a description of the selected item.\n\nPress {alt} to equip, unequip, or "
                         "otherwise use an item.\n\nPress {ctrl} to exit the inventory box.",
                         16, 144, wide);

    help_page& life = pages.emplace_back("Life and Mana", face);
    life.add_text("The red bar at the top left corner of the screen shows your current life.  As you take damage, "
                  "a portion of the bar turns dark.  When the entire bar has turned dark, you are dead.\n\nThe "
                  "blue bar below the life bar shows your mana.  Mana is magical energy.  Each time you cast a "
                  "spell, a portion of the blue bar turns dark.  When it has turned completely dark, you can no "
                  "longer cast spells.\n\nThe following items can restore your life or mana:",
                  16, 48, wide);
    life.add_picture("items", 0, 16, 304);
    // Text at x 48 and 576 wide ends at 624, beside the item picture at x 16.
    life.add_text("Healing potion: restores life.  Use from inventory box or by pressing {0}.", 48, 304, 576);
    life.add_picture("items", 1, 16, 352);
    life.add_text("Mana potion: restores mana.  Use from inventory box or by pressing {9}.", 48, 352, 576);
    life.add_picture("healingglobe", 0, 16, 400);
    life.add_text("Healing orb: restores life and mana.  Cannot be picked up.  Use by pressing {up}.", 48, 400,
                  576);

    // Each braced name or library is highlighted in cyan by help_markup.
    pages.emplace_back("Credits", face)
        .add_text("Design and programming: {Maren Holloway}\n"
                  "Character art: {Tobiah Vance}\n"
                  "Tiles and backgrounds: {Odile Brennan} and {Casimir Lund}\n"
                  "Music: {Wren Abernathy}\n"
                  "Sound effects: {our own recordings}\n"
                  "\n"
                  "Built with:\n"
                  "  {SDL2} - windows, input and sound output\n"
                  "  {liblzma} - compression of the data files\n"
                  "  {Boost} - utility library\n"
                  "  {FreeType} - font engine\n"
                  "  {Opus} - audio codec\n"
                  "  {libopenmpt} - music player\n"
                  "  {Bitstream Vera} - the outline font\n",
                  credits_x, 48, wide);
    return pages;
}

} // namespace

// Key names are inserted first so that the braces they bring also receive the cyan colour.
std::string help_markup(const std::string& text) { return highlight(replace_key_names(text)); }

// The title skips help_markup, so '$' placeholders in a title stay as written.
help_page::help_page(const std::string& title_text, boost::shared_ptr<font> page_face)
    : face(std::move(page_face)), title(title_text, page_width, face) {}

void help_page::add_text(const std::string& text, int x, int y, int width) {
    // The text is laid out once here at its own width; draw only replays the laid-out lines.
    texts.push_back({formatted_text(help_markup(text), width, face), x, y});
}

void help_page::add_picture(const std::string& tile_set, int tile, int x, int y) {
    pictures.push_back({tile_set, tile, x, y});
}

void help_page::draw() const {
    // Centred: a title 200 pixels wide starts at 320 - 100 = 220.
    title.draw(page_width / 2 - title.get_width() / 2, 16, title_colour, -1);
    for (const text_entry& t : texts)
        t.text.draw(t.x, t.y, text_colour, -1);
    for (const picture_entry& p : pictures)
        ui_tiles::draw(p.tile_set, p.tile, p.x, p.y, 0);
}

HelpInteraction::HelpInteraction(int first_page)
    : page(first_page), pages(build_pages()), indicator_font(page_font()) {}

void HelpInteraction::draw() const {
    draw_frame(8, 8, 624, 464, false);
    pages[page].draw();
    // The indicator is right-aligned at 16 pixels per byte, ending at x 624. E.g. an 11-byte
    // string starts at 624 - 176 = 448.
    const std::string indicator =
        "Page " + std::to_string(page + 1) + " of " + std::to_string(page_count);
    indicator_font->draw_string(624 - 16 * int(indicator.size()), 448, indicator, indicator_colour);
}

int HelpInteraction::update() {
    // Leaving waits for the key's release: a strike and release caught in the same update closes
    // at once. Otherwise menu_pressed carries the strike to a later update, which closes once the
    // key is up.
    if (Input::get_strike(Input::menu)) {
        menu_pressed = true;
        if (!Input::get(Input::menu))
            return 1;
    } else if (menu_pressed && !Input::get(Input::menu)) {
        return 1;
    }
    if (Input::get_strike(Input::up) || Input::get_strike(Input::left))
        page = (page + page_count - 1) % page_count;
    // A backward and a forward strike in the same update both apply and cancel out.
    if (Input::get_strike(Input::right) || Input::get_strike(Input::down))
        page = (page + 1) % page_count;
    return 0;
}

void show_help(int first_page) {
    // The interaction is local, so its pages and font references are released when the call
    // returns.
    HelpInteraction help(first_page);
    help();
}

} // namespace corvane::tessera
