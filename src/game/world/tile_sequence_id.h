#pragma once

#include <memory>
#include <string>

namespace corvane::tessera {

class Tile;
class token_scanner;
class serializer;
class deserializer;

// Names one tile of a tile set, with a flags word that its draws add, and finds the tile
// on first use. Data files write it as the set name, modifier signs, then the number.
class TileSequenceId {
public:
    TileSequenceId() = default;
    // Reads "name sign* number"; the signs are "!", "-", "+", "*" and "[ word ]".
    explicit TileSequenceId(token_scanner& tokens);
    // Trailing signs of the name are taken off and applied to the flags.
    TileSequenceId(const std::string& name, int tile, int flags);

    // The tile, looked up once; a missing one is reported on that first look only.
    const Tile* get() const;

    void draw(int x, int y, int frame, unsigned int flags, int opacity) const;
    void draw_subpixel(int x, int y, int frame, unsigned int flags, int opacity) const;
    void draw_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                      int opacity) const;
    void draw_subpixel_section(int x, int y, int frame, unsigned int flags, int sx, int sy, int sw, int sh,
                               int opacity) const;

    std::string tile_set_name;
    int tile = 0;
    int flags = 0;
    mutable std::shared_ptr<Tile> cached_tile;

private:
    void apply_sign(char sign);

    mutable bool resolved_ = false;
};

// Only the set name and the tile number are saved; reading leaves the rest as it was.
serializer& operator<<(serializer& s, const TileSequenceId& id);
deserializer& operator>>(deserializer& d, TileSequenceId& id);

} // namespace corvane::tessera
