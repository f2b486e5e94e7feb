// Local prediction against a real server world: the client predicts its own player with the
// server's movement code, and every snapshot checks the prediction. Scenarios run at no delay
// and at 100 ms, with jitter and a lost input, standing still and walking: an exact prediction
// replays nothing and walking never needs a hard correction. A client-side offset injected
// into the prediction gives the corrections, offsets and counts it should.

#include "morva/morva-client/prediction/prediction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/characters/mirror_prediction.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using testing::TwoWorlds;

world::ControlInput walking(std::uint32_t i) {
    world::ControlInput input;
    input.stick = {0.0f, -1.0f};
    input.yaw = 0.02f * static_cast<float>(i % 50);
    return input;
}

// Runs until the local player joined and a few snapshots went by.
void warm_up(TwoWorlds& t) {
    t.connect();
    for (int i = 0; i < 20; ++i) t.tick({});
    ASSERT_TRUE(t.cw().local_entity);
    t.cw().correction_stats = {};
}

TEST(Prediction, ScenariosAgainstTheServer) {
    struct Case {
        const char* what;
        std::uint32_t delay;
        std::uint32_t jitter;
        bool walk;
        bool lose_one;
        bool replays_nothing;
    };
    const Case cases[] = {
        {"idle, no delay", 0, 0, false, false, true},
        {"walking, no delay", 0, 0, true, false, true},
        {"idle, 100 ms", 3, 0, false, false, false},
        {"walking, 100 ms", 3, 0, true, false, false},
        {"walking, jitter", 2, 2, true, false, false},
        {"walking, a lost input", 0, 0, true, true, false},
    };
    for (const Case& c : cases) {
        TwoWorlds t;
        t.delay = c.delay;
        t.jitter = c.jitter;
        warm_up(t);
        if (::testing::Test::HasFatalFailure()) return;
        if (c.lose_one) t.lost.push_back(t.seq + 30);
        for (std::uint32_t i = 0; i < 90; ++i) {
            t.tick(c.walk ? walking(i) : world::ControlInput{});
            ASSERT_LE(t.cw().input_history.size(), input_history_limit) << c.what;
        }
        // Let the last inputs arrive, standing still.
        for (int i = 0; i < 12; ++i) t.tick({});
        const CorrectionStats& stats = t.cw().correction_stats;
        EXPECT_EQ(stats.hard_count, 0u) << c.what;
        if (c.replays_nothing) {
            EXPECT_EQ(stats.replays, 0u) << c.what;
            EXPECT_EQ(stats.soft_count, 0u) << c.what;
        }
        if (c.walk) {
            EXPECT_GT(distance(t.server_position(), {0, 0, 0}), 5.0f) << c.what;
        }
        EXPECT_LT(distance(t.client_position(), t.server_position()), 0.01f) << c.what;
        EXPECT_LT(distance(*mirror_state(t.cw().world).local_server_position, t.server_position()),
                  0.01f)
            << c.what;
    }
}

// Moves the client's predicted character away from where the server has it.
void shift_prediction(TwoWorlds& t, float dx) {
    auto state = world::character_state_of(t.cw().world, t.entity);
    ASSERT_TRUE(state);
    state->transform.position.x += dx;
    state->body.position.x += dx;
    ASSERT_TRUE(world::apply_character_state(t.cw().world, t.entity, *state));
}

TEST(Prediction, InjectedOffsetsGiveTheirCorrections) {
    struct Case {
        float shift;
        std::uint32_t soft;
        std::uint32_t hard;
    };
    for (const Case& c :
         {Case{0.5f, 1, 0}, Case{0.004f, 0, 0}, Case{0.02f, 1, 0}, Case{12.0f, 0, 1}}) {
        TwoWorlds t;
        warm_up(t);
        if (::testing::Test::HasFatalFailure()) return;
        shift_prediction(t, c.shift);
        const std::uint64_t at = t.now + 33;
        t.tick({});
        const ClientWorld& cw = t.cw();
        EXPECT_EQ(cw.correction_stats.soft_count, c.soft) << c.shift;
        EXPECT_EQ(cw.correction_stats.hard_count, c.hard) << c.shift;
        EXPECT_NEAR(cw.correction_stats.hard_total, c.hard != 0 ? c.shift : 0.0f, 0.05f) << c.shift;
        EXPECT_EQ(cw.correction_stats.replays, c.shift > prediction_match ? 1u : 0u) << c.shift;
        EXPECT_LT(distance(t.client_position(), t.server_position()),
                  c.shift > prediction_match ? 1e-4f : 0.01f)
            << c.shift;
        if (c.hard != 0) {
            // A hard correction is shown at once.
            EXPECT_EQ(cw.correction_offset.value, (schema::Vec3{}));
            EXPECT_TRUE(cw.step_blend.poses.empty());
        } else if (c.shift > prediction_match) {
            // The view keeps showing the old place and fades the jump out over 150 ms.
            EXPECT_EQ(cw.correction_offset.kind, 0u);
            EXPECT_EQ(cw.correction_offset.start_ms, at);
            EXPECT_NEAR(cw.correction_offset.value.x, c.shift, 1e-4f);
            EXPECT_FLOAT_EQ(faded(cw.correction_offset, at + 75).x,
                            cw.correction_offset.value.x * 0.25f);
            EXPECT_EQ(faded(cw.correction_offset, at + 150).x, 0.0f);
        }
    }
}

TEST(Prediction, AConsumedTeleportLeavesACorrectionSoft) {
    // The acknowledged record carries the mover flag (its step teleported); once it is
    // consumed it no longer counts, so the checksum before and after the replay agree.
    TwoWorlds t;
    warm_up(t);
    if (::testing::Test::HasFatalFailure()) return;
    shift_prediction(t, 0.5f);
    t.frame({});
    t.cw().input_history.back().mover_flag = 1;
    t.server_step();
    EXPECT_EQ(t.cw().correction_stats.hard_count, 0u);
    EXPECT_EQ(t.cw().correction_stats.soft_count, 1u);
    EXPECT_NEAR(t.cw().correction_offset.value.x, 0.5f, 1e-4f);
}

TEST(Prediction, KeptAsideKindsForceAReplay) {
    TwoWorlds t;
    warm_up(t);
    if (::testing::Test::HasFatalFailure()) return;
    const auto speed = *world::component_by_name(t.host.world.registry, "SpeedScale");
    world::set_component(t.host.world, t.entity, speed, {schema::Value::number(2)});
    t.tick({});
    // The server's SpeedScale is written (rule 1), and its change forces a replay whose
    // offsets fade over the longer, distance-dependent time.
    EXPECT_EQ(world::get_component(t.cw().world, t.entity, speed),
              world::get_component(t.host.world, t.entity, speed));
    EXPECT_EQ(t.cw().correction_stats.replays, 1u);
    EXPECT_FALSE(world::take_prediction_mismatch(t.cw().world));
    t.tick({});
    EXPECT_EQ(t.cw().correction_stats.replays, 1u);
}

// A record whose moves no longer follow from the mirror's press state is replayed, and the
// replay derives its moves again; an unchanged press state replays nothing.
TEST(Prediction, ChangedPressMovesForceAReplay) {
    TwoWorlds t;
    t.delay = 3;
    warm_up(t);
    if (::testing::Test::HasFatalFailure()) return;
    for (int i = 0; i < 10; ++i) t.tick({});
    const std::uint32_t before = t.cw().correction_stats.replays;
    t.tick({});
    EXPECT_EQ(t.cw().correction_stats.replays, before);
    ASSERT_GE(t.cw().input_history.size(), 2u);
    blocks::DeclaredMove stray;
    stray.key = "stray";
    t.cw().input_history.back().moves = {stray};
    t.tick({});
    EXPECT_EQ(t.cw().correction_stats.replays, before + 1);
    for (const HistoryRecord& record : t.cw().input_history) EXPECT_TRUE(record.moves.empty());
}

TEST(Prediction, StartedEmoteFollowsThePlayingOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<PlayingEmote> started;
        std::optional<PlayingEmote> playing;
        std::optional<PlayingEmote> after;
    };
    const PlayingEmote wave{"wave", 2.0, false};
    const Case cases[] = {
        {"nothing plays: kept", wave, std::nullopt, wave},
        {"nothing started yet", std::nullopt, wave, wave},
        {"the same emote: kept", PlayingEmote{"wave", 2.0, true}, wave,
         PlayingEmote{"wave", 2.0, true}},
        {"a new start replaces", wave, PlayingEmote{"wave", 3.0, false},
         PlayingEmote{"wave", 3.0, false}},
        {"another emote replaces", wave, PlayingEmote{"dance", 2.0, false},
         PlayingEmote{"dance", 2.0, false}},
    };
    for (const Case& c : cases) {
        ClientWorld cw{world::testing::engine_world()};
        cw.started_emote = c.started;
        cw.action_state.playing_emote = c.playing;
        note_started_emote(cw);
        EXPECT_EQ(cw.started_emote, c.after) << c.what;
    }
    // A start that is not a number never counts as the same.
    ClientWorld cw{world::testing::engine_world()};
    cw.started_emote = PlayingEmote{"wave", nan, true};
    cw.action_state.playing_emote = PlayingEmote{"wave", nan, false};
    note_started_emote(cw);
    EXPECT_FALSE(cw.started_emote->free);
}

TEST(Prediction, FadingOffsets) {
    const std::uint64_t now = 1000;
    FadingOffset<schema::Vec3> o;
    offset_push(o, {0, 0, 0}, now, 0, 0);
    EXPECT_EQ(o.start_ms, 0u);  // a zero correction changes nothing
    offset_push(o, {1, 0, 0}, now, 2, 225);
    EXPECT_EQ(o.kind, 2u);
    EXPECT_EQ(o.value, (schema::Vec3{-1, 0, 0}));
    // Half way through a 225 ms quadratic fade a quarter is left; a new push adds to it.
    offset_push(o, {0, 2, 0}, now + 112, 1, 0);
    const float w = fade_weight(2, 225, now, now + 112);
    EXPECT_FLOAT_EQ(o.value.x, -w);
    EXPECT_FLOAT_EQ(o.value.y, -2);
    EXPECT_EQ(o.kind, 1u);
    EXPECT_FLOAT_EQ(fade_weight(1, 0, 0, 250), 0.5f);
    offset_push(o, {11, 0, 0}, now, 0, 0);
    EXPECT_EQ(o.value, (schema::Vec3{}));  // over 10 m: cleared
    o = {0, 0, now, {9, 0, 0}};
    offset_push(o, {-2, 0, 0}, now, 0, 0);
    EXPECT_EQ(o.value, (schema::Vec3{}));  // the sum over 10 m: cleared
}

}  // namespace
}  // namespace morva::client
