/*
 * Tests TileSequenceId, which names a tile set and a tile together with drawing flags. It can be
 * built from script tokens or from a name whose trailing sign characters become flags. When saved
 * through the script serializer, only its name and tile survive. Also tests that nested
 * tile_style_modifier scopes set the current global style and restore it when they end.
 */
#include "game/world/tile_sequence_id.h"

#include "game/script/deserializer.h"
#include "game/script/lexer.h"
#include "game/script/serializer.h"
#include "game/script/token_scanner.h"
#include "game/world/tile_style_modifier.h"

#include <gtest/gtest.h>

namespace corvane::tessera {
namespace {

// Lexes the text and builds the id from a scanner positioned at the first token.
TileSequenceId from_tokens(const std::string& text) {
    boost::container::vector<token> tokens;
    lex(text, tokens, "test");
    token_scanner scanner(tokens);
    return TileSequenceId(scanner);
}

TEST(TileSequenceId, TokenFormTakesSignsBeforeTheNumber) {
    struct token_case {
        const char* text;
        const char* name;
        int flags, tile;
    };
    // Sign tokens before the number set flag bits. "!" with "-" gives 0x440 in either order, and
    // the tile number can be written in hex, as 0x10 is 16.
    const token_case cases[] = {
        {"hero - - + 3", "hero", 0x80, 3},
        {"hero [ mono ] [ glow ] ! 7", "hero", 0x410, 7},
        {"monsters ! - 12", "monsters", 0x440, 12},
        {"fx [ additive ] * 0x10", "fx", 0x805, 16},
        {"plain 0", "plain", 0, 0},
    };
    for (const token_case& c : cases) {
        const TileSequenceId id = from_tokens(c.text);
        EXPECT_EQ(id.tile_set_name, c.name) << c.text;
        EXPECT_EQ(id.flags, c.flags) << c.text;
        EXPECT_EQ(id.tile, c.tile) << c.text;
    }
}

TEST(TileSequenceId, NameFormTakesOffTrailingSigns) {
    const TileSequenceId doors("doors-!", 4, 0);
    EXPECT_EQ(doors.tile_set_name, "doors");
    // Trailing signs give the same flags as the token form, 0x440 for "-" and "!".
    EXPECT_EQ(doors.flags, 0x440);
    EXPECT_EQ(doors.tile, 4);
    // A dash inside the name is kept; only a trailing run of signs is stripped.
    const TileSequenceId kept("a-b", 0, 0);
    EXPECT_EQ(kept.tile_set_name, "a-b");
    EXPECT_EQ(kept.flags, 0);
    // Flags passed in are joined with the stripped signs: 0x40 plus "*+" gives 0xC5.
    const TileSequenceId start("x*+", 0, 0x40);
    EXPECT_EQ(start.tile_set_name, "x");
    EXPECT_EQ(start.flags, 0xC5);
    EXPECT_EQ(TileSequenceId("!!", 0, 0).tile_set_name, "");
}

TEST(TileSequenceId, SavingKeepsNameAndTileOnly) {
    std::string out;
    {
        serializer s(out, "savegame");
        s << TileSequenceId("hero", 9, 0x40);
    }
    deserializer d(out, "savegame");
    TileSequenceId loaded;
    d >> loaded;
    EXPECT_EQ(loaded.tile_set_name, "hero");
    EXPECT_EQ(loaded.tile, 9);
    // Flags are not saved, so the loaded id has flags 0 even though 0x40 was set.
    EXPECT_EQ(loaded.flags, 0);
}

TEST(TileStyleModifier, NestedStylesReplaceAndRestore) {
    const unsigned int before = tile_style_modifier::get_current();
    {
        tile_style_modifier outer(16);
        {
            tile_style_modifier inner(5);
            // The innermost modifier wins, and each one restores its predecessor's value when it
            // is destroyed.
            EXPECT_EQ(tile_style_modifier::get_current(), 5u);
        }
        EXPECT_EQ(tile_style_modifier::get_current(), 16u);
    }
    EXPECT_EQ(tile_style_modifier::get_current(), before);
}

} // namespace
} // namespace corvane::tessera
