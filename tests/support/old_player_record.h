#pragma once

#include "game/actors/player.h"
#include "game/script/object.h"
#include "game/script/ptr.h"
#include "game/script/serializer.h"

#include <cstdint>
#include <utility>

namespace corvane::test {

// Writes a real player's record as a save stream of an older version laid it out: the
// fields that version lacked are left out. Put in a stream where the player would go;
// the stream's numbering, back references and the class id stay the serializer's own,
// so once the stream's header carries that version the game reads it as an old save.
class old_player_record : public tessera::object {
public:
    old_player_record(tessera::ptr<tessera::Player> player, int version)
        : player_(std::move(player)), version_(version) {}

    void save(tessera::serializer& s) const override {
        const tessera::Player& p = *player_;
        p.entity::save(s);
        if (version_ >= 6)
            s << std::int32_t(p.hit_type) << p.hit_timer;
        if (version_ >= 12)
            s << p.radiance;
        s << p.x_speed << p.y_speed << p.pose << p.pose_timer << p.direction << p.spell;
        if (version_ >= 10)
            s << p.charge_limit << p.beam_length;
        s << p.underwater_time << p.cast_timer;
        if (version_ >= 3)
            s << p.cast_state;
        if (version_ >= 4)
            s << p.look;
    }

private:
    tessera::ptr<tessera::Player> player_;
    int version_;
};

} // namespace corvane::test
