// The picture of the running game: the room with its objects, the mini-map, the status
// bars, the equipped spell, the objects' overlays, the overlay text and the help hint.
#include "game/shell/font_cache.h"
#include "game/shell/formatted_text.h"
#include "game/world/entity.h"
#include "game/world/game.h"
#include "game/world/inventory.h"
#include "game/world/level.h"
#include "game/world/mini_map_data.h"
#include "game/world/tile_sequence_id.h"
#include "game/world/tile_style_modifier.h"
#include "util/log.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::tessera {

namespace {

constexpr int screen_centre_x = 320;
constexpr int screen_centre_y = 240;
constexpr int hint_y = 456;
constexpr int text_width = 600;
constexpr int piece = 16;
constexpr unsigned int white = 0xffffffff;
constexpr unsigned int player_phase_style = 16;

// Tiles of "status_bars": empty middles and the right end, then per kind the left end,
// the filled middle and the filled end.
constexpr int first_empty_middle = 0;
// Indices of first_empty_middle to right_end come first. For kind 1, left_end is 6, filled_middle
// 7 and filled_end 8.
constexpr int empty_middle = 1;
constexpr int right_end = 2;
int left_end(int kind) { return 3 * kind + 3; }
int filled_middle(int kind) { return 3 * kind + 4; }
int filled_end(int kind) { return 3 * kind + 5; }

void draw_bar_piece(int tile, int x, int y, int w) {
    // Only the leftmost w pixels of the tile are drawn, which lets a middle piece be cut short at
    // the bar's end or at the fill level.
    TileSequenceId("status_bars", tile, 0).draw_section(x, y, 0, 0, 0, 0, w, piece, 255);
}

const formatted_text& help_hint() {
    // Laid out once, on first use, then reused every frame.
    static const formatted_text hint("Press F1 for help", text_width, get_font("VeraSeBd.ttf", 16));
    return hint;
}

bool is_worn(const std::string& item) {
    int n = 0;
    try {
        n = item_name_to_num(item);
    } catch (const std::runtime_error&) {
        return false;
    }
    const Inventory& inventory = game::get_inventory();
    // An item number outside the inventory counts as not worn.
    return std::size_t(n) < inventory.entries.size() && inventory.entries[std::size_t(n)].equipped;
}

// Nothing is drawn without a spell.
void draw_equipped_spell(int frame) {
    const std::string spell = game::get_inventory().get_equipped_name(Inventory::spell);
    if (spell.empty())
        return;
    // Placed below the two status bars, which are drawn at y 16 and 32.
    Inventory::draw_item(16, 48, item_name_to_num(spell), frame);
    if (is_worn("COLLAR_SPELL_SUPPRESSION"))
        TileSequenceId("misc16x16", 5, 0).draw(16, 48, 0, 0, 255);
}

void draw_centred(const formatted_text& text, int y) {
    // A text 200 pixels wide is drawn from x 220, centred on 320.
    text.draw(screen_centre_x - text.get_width() / 2, y, white, -1);
}

} // namespace

void game::draw_status_bar(int x, int y, int kind, bool right_aligned, int length, int fill) {
    // The bar is length + 17 pixels wide: a 16-pixel left end, length - 15 pixels of middle and a
    // 16-pixel right end. Right-aligned, it ends at x.
    const int x0 = right_aligned ? x - (length + 17) : x;
    draw_bar_piece(left_end(kind), x0, y, piece);
    if (length >= piece) {
        // For length 40 and fill 30, the middle is 25 pixels: pieces at offsets 0 (width 16) and
        // 16 (width 9). Their filled parts are min(30, 16) = 16 and min(14, 9) = 9 pixels wide.
        for (int off = 0; off < length - 15; off += piece) {
            const int w = std::min(length - 15 - off, piece);
            if (off < fill)
                draw_bar_piece(filled_middle(kind), x0 + piece + off, y, std::min(fill - off, w));
            // The empty piece is drawn after the filled part at the same place, always at the full
            // width w.
            draw_bar_piece(off == 0 ? first_empty_middle : empty_middle, x0 + piece + off, y, w);
        }
    }
    if (fill > length - 15)
        draw_bar_piece(filled_end(kind), x0 + length + 1, y, std::min(fill - length + 15, 15));
    draw_bar_piece(right_end, x0 + length + 1, y, piece);
}

void game::draw(const view& v) {
    num_bosses = 0;
    {
        // The scope ends the style modifier before the mini-map and HUD are drawn, so only the
        // room is drawn with it.
        const tile_style_modifier style(var_value("player_phase") != 0 ? player_phase_style : 0);
        try {
            if (level)
                level->draw(v);
        } catch (...) {
            log_error("Exception caught while drawing level...");
            // Logged and rethrown, so the caller still sees the failure.
            throw;
        }
    }
    mini_maps.draw();
    // On difficulty 0, both values are shifted right by one: 100 maximum health draws a 50-pixel
    // bar.
    const int h = var_value("difficulty") == 0 ? 1 : 0;
    draw_status_bar(16, 16, 0, false, mhp >> h, hp >> h);
    draw_status_bar(16, 32, 1, false, mmp >> h, mp >> h);
    draw_equipped_spell(frame);
    for (const ptr<entity>& object : objects)
        if (object->alive)
            object->draw_hud();
    if (overlay_timer != 0 && overlay_layout)
        draw_centred(*overlay_layout, screen_centre_y - overlay_layout->get_height() / 2);
    if (help_hint_timer != 0)
        draw_centred(help_hint(), hint_y);
}

} // namespace corvane::tessera
