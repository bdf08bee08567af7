#pragma once

#include "game/world/entity.h"
#include "game/world/tile_sequence_id.h"

#include <cstdint>
#include <string>

namespace corvane::tessera {

// A door 32 x 64 pixels around its position, shown while closed and hidden while its
// open counter runs, unless it stays visible. Its texts and number are only carried along
// in save games.
class door : public entity {
public:
    door(int px, int py, int flag_id, int tile, bool visible_when_open, const std::string& first_text, int number,
         const std::string& second_text);
    explicit door(deserializer& d);

    void save(serializer& s) const override;
    void draw_subpixel(const game::view& v, int sx, int sy) const override;
    void update() override;
    bool interact() override { return false; }
    int get_z() const override { return 0; }
    int get_width() const override { return 32; }
    int get_height() const override { return 64; }

    TileSequenceId appearance;
    bool visible_when_open = false;
    std::string first_text;
    std::int32_t number = 0;
    std::string second_text;
    std::int32_t open_counter = 0;
};

// Not added to the game; the caller adds it.
ptr<entity> create_door(int px, int py, int flag_id, int tile, bool visible_when_open, const std::string& first_text,
                        int number, const std::string& second_text);

} // namespace corvane::tessera
