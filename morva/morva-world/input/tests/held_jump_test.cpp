// A held jump through the whole world step (input queue, move, physics, presses), with the
// client's inputs as the wire gives them (the jump flag set while the key is down), sent at the
// tick and every 50 ms at 30 ticks a second: each hold is one jump that rises to the jump
// height, and one "jump" press.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/character_world.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::world {
namespace {

// A player standing on the floor of a world at 30 ticks a second, sent the wire's inputs.
struct JumpWorld {
    testing::CharacterWorld w;
    PlayerKey key = 0;
    ScriptId id = 0;
    std::uint32_t seq = 0;

    JumpWorld() {
        w.world.tick_hz = 30;
        std::tie(key, id) = *join_player_entity(w.world, "Ann");
        teleport_player(w.world, id, {0, 0.91f, 0});
        for (int t = 0; t < 10; ++t) step_world(w.world);  // settled on the floor
    }
    /// One tick, after an input with jump held or not when `send`; the "jump" presses of it.
    int tick(bool send, bool jump) {
        if (send) {
            ControlInput in;
            in.tick = ++seq;
            in.jump = in.jump_held = jump ? 1 : 0;
            set_player_input(w.world, key, in);
        }
        int presses = 0;
        for (const BlockEvent& e : step_world(w.world)) {
            if (EventHandle{action_events, jump_press}.matches(e)) ++presses;
        }
        return presses;
    }
};

struct Hold {
    float peak = 0;
    int take_offs = 0;
    int presses = 0;
};

// Holds jump for `held` ticks (inputs on every tick, or on two of every three starting at
// `phase`), then lets go; what the hold did over 60 ticks.
Hold hold_jump(bool slow, int phase, int held) {
    JumpWorld j;
    Hold hold;
    float speed = 0;
    for (int t = 0; t < 60; ++t) {
        hold.presses += j.tick(!slow || (t + phase) % 3 != 2, t < held);
        const PlayerBody* body = j.w.get<PlayerBody>(j.id);
        // A take-off: the speed upwards rises, where gravity only lowers it (a landing stops
        // a fall at 0).
        if (body->vertical_speed > std::max(speed, 0.0f) + 1.0f) ++hold.take_offs;
        speed = body->vertical_speed;
        hold.peak = std::max(hold.peak, j.w.get<Transform>(j.id)->position.y - 0.91f);
    }
    return hold;
}

TEST(HeldJump, AHeldJumpIsOneJumpAtTheTickAndWithSlowerInputs) {
    struct Case {
        const char* name;
        bool slow;
        int phase;
        int held;
    };
    const Case cases[] = {
        {"at the tick, let go in the air", false, 0, 6},
        {"at the tick, held past the landing", false, 0, 50},
        {"every 50 ms, let go in the air", true, 0, 6},
        {"every 50 ms from the second input", true, 1, 6},
        {"every 50 ms from the third input", true, 2, 6},
        {"every 50 ms, held past the landing", true, 0, 50},
        {"every 50 ms, held past the landing, shifted", true, 1, 50},
    };
    for (const Case& c : cases) {
        const Hold hold = hold_jump(c.slow, c.phase, c.held);
        EXPECT_EQ(hold.take_offs, 1) << c.name;
        EXPECT_EQ(hold.presses, 1) << c.name;
        // The default jump height is 1.2 m; a second start a tick after take-off adds ~0.3 m.
        EXPECT_NEAR(hold.peak, 1.2f, 0.12f) << c.name;
    }
}

// A jump pressed again after a release is a new jump, however slowly the inputs come.
TEST(HeldJump, ReleasedAndPressedAgainJumpsAgain) {
    for (bool slow : {false, true}) {
        JumpWorld j;
        int presses = 0;
        // Held for 6 ticks, released for 39 (landed again), then held again.
        for (int t = 0; t < 90; ++t) presses += j.tick(!slow || t % 3 != 2, t % 45 < 6);
        EXPECT_EQ(presses, 2) << (slow ? "every 50 ms" : "at the tick");
    }
}

}  // namespace
}  // namespace morva::world
