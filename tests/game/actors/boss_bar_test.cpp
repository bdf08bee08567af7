#include "game/actors/monster.h"

#include "game/world/actor_services.h"
#include "game/world/game.h"

#include "game/actors/actor_fixture.h"

#include <gtest/gtest.h>

namespace corvane::tessera::test {
namespace {

class BossBars : public actor_fixture {
protected:
    // Purple, the bosses' bar colour, in the bar's gem at the row.
    bool purple_at(int x, int y) const {
        const unsigned pixel = screen.at(x, y);
        return ((pixel >> 16) & 0xFF) > 0x60 && (pixel & 0xFF) > 0x60 && ((pixel >> 8) & 0xFF) < 0x60;
    }
};

TEST_F(BossBars, BossesDrawnInOneFrameStackTheirBarsDownwards) {
    const ptr<entity> first = create_monster(100, 100, -1, "warden", 0);
    const ptr<entity> second = create_monster(300, 100, -1, "warden", 0);
    const ptr<entity> beetle = create_monster(200, 100, -1, "beetle", 0);
    game::num_bosses = 0;
    first->draw_hud();
    beetle->draw_hud();
    second->draw_hud();
    EXPECT_EQ(game::num_bosses, 2);
    // A bar of the warden's 40 hit points ends at x 624, so its gem starts at 567.
    EXPECT_TRUE(purple_at(575, 16 + 7));
    EXPECT_TRUE(purple_at(575, 32 + 7));
    EXPECT_FALSE(purple_at(575, 48 + 7));
    EXPECT_FALSE(purple_at(560, 16 + 7));
}

} // namespace
} // namespace corvane::tessera::test
