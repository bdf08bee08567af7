/*
 * Parses, builds, resolves and draws a reference to one tile of a named set. Both constructors
 * turn sign characters into flag bits through apply_sign, and each draw ORs those bits into the
 * caller's flags before drawing the tile. The tile comes from the tile-set cache on the first get
 * and is kept from then on.
 */
#include "game/world/tile_sequence_id.h"

#include "game/script/deserializer.h"
#include "game/script/serializer.h"
#include "game/script/token_scanner.h"
#include "game/world/tile.h"
#include "game/world/tile_cache.h"
#include "game/world/tile_draw_style.h"
#include "game/world/tile_set.h"

#include <cstring>

namespace corvane::tessera {

namespace {
constexpr const char* name_signs = "!*+-";
}

TileSequenceId::TileSequenceId(token_scanner& tokens) : tile_set_name(tokens.accept_name()) {
    for (;;) {
        // Signs and bracketed words may come in any number and order before the number.
        if (tokens.token_is_symbol("!") || tokens.token_is_symbol("-") || tokens.token_is_symbol("+") ||
            tokens.token_is_symbol("*")) {
            apply_sign(tokens->text[0]);
            ++tokens;
        } else if (tokens.token_is_symbol("[")) {
            ++tokens;
            const std::string word = tokens.accept_name();
            tokens.accept_symbol("]");
            // Any other word in brackets is read and ignored.
            if (word == "additive")
                flags |= tile_flags::additive;
            else if (word == "mono")
                flags |= tile_flags::mono;
        } else {
            break;
        }
    }
    tile = tokens.accept_int();
}

TileSequenceId::TileSequenceId(const std::string& name, int tile, int flags)
    : tile_set_name(name), tile(tile), flags(flags) {
    // Signs come off from the end: a name ending "-+" applies "+" and then "-".
    while (!tile_set_name.empty() && std::strchr(name_signs, tile_set_name.back())) {
        apply_sign(tile_set_name.back());
        tile_set_name.pop_back();
    }
}

// The mirror signs toggle, so a doubled one cancels; "!" and "*" only set bits, so repeating them
// changes nothing.
void TileSequenceId::apply_sign(char sign) {
    switch (sign) {
    case '!':
        flags |= tile_flags::half_opacity;
        break;
    case '-':
        flags ^= tile_flags::mirror_h;
        break;
    case '+':
        flags ^= tile_flags::mirror_v;
        break;
    case '*':
        // Sets bits of the colour style: on style 0 this gives style 5.
        flags |= 5;
        break;
    }
}

const Tile* TileSequenceId::get() const {
    if (!resolved_) {
        // Marked first: a tile that cannot be had is reported once, not on every draw.
        resolved_ = true;
        // The tile draws through its set, so the id keeps the set too: an id may outlive
        // the tile-set cache.
        const std::shared_ptr<TileSet> set = get_tile_set(tile_set_name);
        // get_tile raises std::out_of_range past the set's slots, and the exception leaves get;
        // resolved_ is already set, so the next call returns null.
        const std::shared_ptr<Tile> found = set->get_tile(tile);
        if (found)
            cached_tile = std::shared_ptr<Tile>(set, found.get());
    }
    return cached_tile.get();
}

void TileSequenceId::draw(int x, int y, int frame, unsigned int flags, int opacity) const {
    draw_subpixel(x * 256, y * 256, frame, flags, opacity);
}

void TileSequenceId::draw_subpixel(int x, int y, int frame, unsigned int flags, int opacity) const {
    const Tile* t = get();
    // The bits are ORed, so a mirror in the id cannot cancel one in the caller's flags.
    if (t)
        t->draw_subpixel(x, y, frame, flags | unsigned(this->flags), opacity);
}

void TileSequenceId::draw_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                                  int opacity) const {
    draw_subpixel_section(x * 256, y * 256, frame, flags, sx * 256, sy * 256, sw * 256, sh * 256, opacity);
}

void TileSequenceId::draw_subpixel_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw,
                                           int sh, int opacity) const {
    const Tile* t = get();
    if (t)
        t->draw_subpixel_section(x, y, frame, flags | unsigned(this->flags), sx, sy, sw, sh, opacity);
}

serializer& operator<<(serializer& s, const TileSequenceId& id) {
    return s << id.tile_set_name << id.tile;
}

deserializer& operator>>(deserializer& d, TileSequenceId& id) {
    return d >> id.tile_set_name >> id.tile;
}

} // namespace corvane::tessera
