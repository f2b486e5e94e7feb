// The respawn block on the real health block: the three modes over ticks, one protection per
// return, the killer record, checkpoints by touch and by call (strict, switched-off folders),
// spectate targets and steps, and the calls' refusals.
#include <gtest/gtest.h>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/respawn/live/death_screen.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/respawn/live/spectate_fallback.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/teams/live/team_ops.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;

// The event's block and event names as the world's declarations give them; empty for an event
// queued without ids.
std::pair<std::string_view, std::string_view> declared_names(const world::World& world,
                                                             const BlockEvent& e) {
    if (e.block_index >= world.blocks.size()) return {};
    const BlockDescriptor& d = world.blocks[e.block_index].descriptor;
    if (e.event_index >= d.events.size()) return {d.name, {}};
    return {d.name, d.events[e.event_index].name};
}

struct RespawnWorld : EconomyWorld {
    explicit RespawnWorld(const std::string& settings, const std::string& more = "")
        : EconomyWorld(
              "[blocks.teams]\nversion = \"1\"\n"
              "[blocks.health]\nversion = \"1\"\n[blocks.health.settings]\nrespawn_seconds = 1\n" +
              more + "[blocks.respawn]\nversion = \"1\"\n[blocks.respawn.settings]\n" + settings) {
        ground();
    }
    std::vector<std::string> names(const char* block) {
        std::vector<std::string> out;
        for (const BlockEvent& e : world.events) {
            const auto [name, event] = declared_names(world, e);
            if (name == block) out.emplace_back(event);
        }
        return out;
    }
    void kill(ScriptId p) {
        auto done = call("health", "kill", {Value::entity(p), Value::entity(std::nullopt)});
        ASSERT_TRUE(done) << done.error();
    }
    // Whole world steps; the events of the last step stay in `last`.
    void steps(int n) {
        for (int i = 0; i < n; ++i) last = step();
    }
    std::size_t count(const char* block, const char* event) const {
        std::size_t n = 0;
        const world::EventHandle wanted = world::find_block_event(world.blocks, block, event);
        for (const BlockEvent& e : last) n += wanted.matches(e);
        return n;
    }
    std::vector<BlockEvent> last;
};

TEST(Respawn, AutoModeProtectsOncePerReturn) {
    RespawnWorld w("invulnerable_seconds = 2\n");
    const ScriptId a = w.join();
    w.steps(1);
    ASSERT_TRUE(respawn_of(w.world, a));
    w.kill(a);
    ASSERT_TRUE(dead_state(w.world, a));
    std::size_t protections = 0;
    for (int i = 0; i < 60; ++i) {
        w.steps(1);
        protections += w.count("respawn", "Protected");
    }
    EXPECT_FALSE(dead_state(w.world, a));
    EXPECT_EQ(protections, 1u);
    EXPECT_EQ(status_stacks(w.world, a, "protected"), 1u);

    // A script's respawn of the dead: protected at once, and not again for its `Respawned`.
    w.kill(a);
    w.world.events.clear();
    ASSERT_TRUE(w.call("respawn", "respawn", {Value::entity(a)}));
    EXPECT_FALSE(dead_state(w.world, a));
    EXPECT_EQ(w.names("respawn"), std::vector<std::string>{"Protected"});
    protections = 0;  // the next step hands over the call's events too
    for (int i = 0; i < 3; ++i) {
        w.steps(1);
        protections += w.count("respawn", "Protected");
    }
    EXPECT_EQ(protections, 1u);
}

TEST(Respawn, ButtonModeWaitsForAJumpAfterTheTimer) {
    RespawnWorld w("mode = \"button\"\n");
    const ScriptId a = w.join();
    w.steps(2);
    w.kill(a);
    w.steps(1);
    world::emit_block_event(w.world, "actions", "jump", {Value::entity(a)});
    w.steps(1);
    EXPECT_TRUE(dead_state(w.world, a)) << "the timer still runs";
    w.steps(60);
    EXPECT_TRUE(dead_state(w.world, a)) << "held past the timer";
    world::emit_block_event(w.world, "actions", "jump", {Value::entity(a)});
    w.steps(1);
    EXPECT_FALSE(dead_state(w.world, a));
    EXPECT_EQ(w.count("respawn", "RespawnRequested"), 1u);
    // The first primary press ends protection early.
    world::emit_block_event(w.world, "actions", "primary", {Value::entity(a)});
    w.steps(1);
    EXPECT_EQ(status_stacks(w.world, a, "protected"), 0u);
    EXPECT_EQ(respawn_of(w.world, a)->protected_until, 0);
}

TEST(Respawn, RoundModeWithoutRoundsBehavesAsAuto) {
    RespawnWorld w("mode = \"round\"\n");
    const ScriptId a = w.join();
    w.steps(1);
    w.kill(a);
    w.steps(60);
    EXPECT_FALSE(dead_state(w.world, a));
}

TEST(Respawn, KillerIsRecordedPerDeath) {
    RespawnWorld w("");
    const ScriptId a = w.join(), b = w.join({3, 0.91f, 0}, "b");
    w.steps(1);
    world::emit_block_event(w.world, "health", "Died", {Value::entity(a), Value::entity(b)});
    w.steps(1);
    EXPECT_EQ(respawn_of(w.world, a)->killer, b);
    world::emit_block_event(w.world, "health", "Died", {Value::entity(a)});
    w.steps(1);
    EXPECT_EQ(respawn_of(w.world, a)->killer, std::nullopt);
}

TEST(Respawn, CheckpointsByTouchAndCall) {
    RespawnWorld w("strict = true\n");
    const ScriptId a = w.join({0, 0.91f, 0});
    const auto checkpoint = [&](std::int64_t order, float x) {
        return w.part({x, 0.25f, 0}, {2, 0.5f, 2},
                      {{"Checkpoint", {Value::integer(order), Value::vec3(0, 1, 0)}}});
    };
    const ScriptId two = checkpoint(2, 10);
    checkpoint(1, 20);
    w.steps(1);
    world::teleport_player(w.world, a, {10, 0.91f, 0});
    w.steps(2);
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 0) << "strict skips order 2";
    world::teleport_player(w.world, a, {20, 0.91f, 0});
    w.steps(2);
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 1);
    w.world.store.insert(*world::entity_by_id(w.world, two), world::SceneFolder{"course"});
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::SetFolderEnabled{"course", false}));
    world::teleport_player(w.world, a, {10, 0.91f, 0});
    w.steps(2);
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 1) << "a switched-off checkpoint is out of play";

    const Value p = Value::entity(a);
    w.world.events.clear();
    auto set = w.call("respawn", "setCheckpoint", {p, Value::integer(7)});
    ASSERT_TRUE(set && *set);
    EXPECT_EQ(**set, Value::boolean(false));
    set = w.call("respawn", "setCheckpoint", {p, Value::integer(0)});
    EXPECT_EQ(**set, Value::boolean(true));
    EXPECT_EQ(w.names("respawn"), std::vector<std::string>{"CheckpointReached"});
    EXPECT_EQ(respawn_of(w.world, a)->reached, 2);
    w.world.events.clear();
    set = w.call("respawn", "setCheckpoint", {p, Value::integer(0)});
    EXPECT_TRUE(w.names("respawn").empty());
}

TEST(Respawn, SavedCheckpointsComeBackWithinTheCourse) {
    struct Case {
        const char* name;
        Value saved;
        std::vector<std::int64_t> course;
        std::int64_t want;
        Value stored;
    };
    const Case cases[] = {
        {"above the course", Value::integer(7), {1, 2, 5}, 5, Value::integer(5)},
        {"between checkpoints", Value::integer(3), {1, 2, 5}, 2, Value::integer(2)},
        {"a number is cut", Value::number(5.9), {1, 2, 5}, 5, Value::integer(5)},
        {"no checkpoints: the save waits", Value::integer(7), {}, 0, Value::integer(7)},
        {"nothing saved", Value::string("x"), {1}, 0, Value::integer(0)},
    };
    for (const Case& c : cases) {
        RespawnWorld w("");
        const ScriptId a = w.join();
        for (std::size_t i = 0; i < c.course.size(); ++i) {
            w.part({20.0f + 5 * i, 0.25f, 0}, {2, 0.5f, 2},
                   {{"Checkpoint", {Value::integer(c.course[i])}}});
        }
        ASSERT_TRUE(write_store_key(save_store_mut(w.world).players[a], "respawn.checkpoint",
                                    c.saved, 65536));
        w.steps(2);
        EXPECT_EQ(respawn_of(w.world, a)->checkpoint, c.want) << c.name;
        EXPECT_EQ(player_key(w.world, a, "respawn.checkpoint"), c.stored) << c.name;
    }
    // The restore waits for checkpoints, then a reset keeps the save.
    RespawnWorld w("");
    const ScriptId a = w.join();
    ASSERT_TRUE(write_store_key(save_store_mut(w.world).players[a], "respawn.checkpoint",
                                Value::integer(4), 65536));
    w.steps(2);
    w.part({20, 0.25f, 0}, {2, 0.5f, 2}, {{"Checkpoint", {Value::integer(4)}}});
    w.steps(1);
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 4);
    ASSERT_TRUE(w.call("respawn", "reset", {Value::entity(a)}));
    EXPECT_EQ(respawn_of(w.world, a)->checkpoint, 0);
    EXPECT_EQ(player_key(w.world, a, "respawn.checkpoint"), Value::integer(4));
}

TEST(Respawn, DeathScreenForms) {
    RespawnWorld w("mode = \"button\"\ndeath_title = \"  Downed  \"\n");
    const ScriptId a = w.join(), b = w.join({3, 0.91f, 0}, "bob");
    const auto fresh = world::join_player_entity(w.world, "cid");  // before the first sync
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(death_screen_view_of(w.world, fresh->second, 0)));
    w.steps(1);
    ASSERT_TRUE(w.call("respawn", "protect", {Value::entity(a), Value::number(90)}));
    const double until = respawn_of(w.world, a)->protected_until;
    const auto alive = death_screen_view_of(w.world, a, until - 0.5);
    ASSERT_TRUE(std::holds_alternative<AliveView>(alive));
    EXPECT_TRUE(std::get<AliveView>(alive).is_protected);
    EXPECT_FALSE(std::get<AliveView>(death_screen_view_of(w.world, a, until)).is_protected);

    world::emit_block_event(w.world, "health", "Died", {Value::entity(a), Value::entity(b)});
    auto done = w.call("health", "kill", {Value::entity(a), Value::entity(b)});
    ASSERT_TRUE(done);
    w.steps(1);
    const auto dead = death_screen_view_of(w.world, a, world_seconds(w.world));
    ASSERT_TRUE(std::holds_alternative<DeadView>(dead));
    const DeadView& d = std::get<DeadView>(dead);
    EXPECT_EQ(d.title, "Downed");
    EXPECT_EQ(d.waiting_text, std::nullopt);
    EXPECT_EQ(d.killer, b);
    EXPECT_EQ(d.killer_name, "bob");
    EXPECT_TRUE(d.button);
    EXPECT_GT(d.seconds_left, 0);
    EXPECT_FALSE(d.ready);
    EXPECT_TRUE(std::get<DeadView>(death_screen_view_of(w.world, a, 1e6)).ready);
}

TEST(Respawn, SpectateTargetsAndSteps) {
    RespawnWorld w("spectate = \"all\"\n");
    const ScriptId s = w.join({0, 0.91f, 0}, "s");
    const ScriptId t1 = w.join({3, 0.91f, 0}, "t1"), t2 = w.join({6, 0.91f, 0}, "t2");
    w.steps(1);
    ASSERT_TRUE(w.call("respawn", "spectate", {Value::entity(s), Value::entity(t2)}));
    EXPECT_EQ(world::player_mode(w.world, s), world::PlayerMode::Spectating);
    EXPECT_EQ(respawn_of(w.world, s)->spectating, t2);
    world::emit_block_event(w.world, "player_controller", "SpectateStep",
                            {Value::entity(s), Value::integer(1)});
    w.steps(1);
    EXPECT_EQ(respawn_of(w.world, s)->spectating, t1);  // wraps past the last
    w.kill(t1);
    w.steps(1);
    EXPECT_EQ(respawn_of(w.world, s)->spectating, t2);  // a dead target is dropped
    ASSERT_TRUE(w.call("respawn", "spectate", {Value::entity(s), Value::entity(s)}));
    EXPECT_EQ(respawn_of(w.world, s)->spectating, std::nullopt);
    w.steps(1);
    EXPECT_EQ(world::player_mode(w.world, s), world::PlayerMode::Playing);

    const ScriptId wall = w.part({30, 1, 0}, {1, 1, 1});
    EXPECT_EQ(error_of(w.call("respawn", "spectate", {Value::entity(s), Value::entity(wall)})),
              "entity " + std::to_string(wall) + " is not a player");
    for (const char* fn : {"checkpoint", "reset", "respawn"}) {
        EXPECT_EQ(error_of(w.call("respawn", fn, {Value::entity(wall)})),
                  "entity " + std::to_string(wall) + " is not a player");
        EXPECT_EQ(error_of(w.call("respawn", fn, {Value::entity(std::nullopt)})),
                  "argument 0: expected a player entity");
    }
}

TEST(Respawn, ClientFallbackSpectateSkipsTheDead) {
    EconomyWorld w("[blocks.health]\nversion = \"1\"\n");
    const ScriptId s = w.join({0, 0.91f, 0}, "s");
    const ScriptId a = w.join({3, 0.91f, 0}, "a"), b = w.join({6, 0.91f, 0}, "b"),
                   c = w.join({9, 0.91f, 0}, "c");
    EXPECT_EQ(fallback_spectate_target(w.world, s, std::nullopt, 1), std::nullopt);  // playing
    ASSERT_TRUE(world::set_spectating(w.world, s, true));
    ASSERT_TRUE(w.call("health", "kill", {Value::entity(b), Value::entity(std::nullopt)}));
    struct Case {
        std::optional<ScriptId> current;
        int step;
        std::optional<ScriptId> want;
    };
    const Case cases[] = {{std::nullopt, 1, a}, {a, 1, c}, {c, 1, a},
                          {a, -1, c},           {b, 1, a}, {c, 0, c}};
    for (const Case& k : cases) {
        EXPECT_EQ(fallback_spectate_target(w.world, s, k.current, k.step), k.want)
            << (k.current ? *k.current : 0) << " " << k.step;
    }
    // With the respawn block the server decides.
    RespawnWorld r("");
    const ScriptId t = r.join();
    ASSERT_TRUE(world::set_spectating(r.world, t, true));
    EXPECT_EQ(fallback_spectate_target(r.world, t, std::nullopt, 1), std::nullopt);
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
RespawnSettings former_respawn_settings(std::span<const Value> settings) {
    auto trimmed_text = [](const Value* value) {
        return std::string(base::trim_white_space(text_of(value)));
    };
    RespawnSettings out;
    const auto mode = enum_of(item_at(settings, 0));
    out.mode = mode == 1 ? 1 : mode == 2 ? 2 : 0;
    const auto checkpoints = enum_of(item_at(settings, 1));
    out.checkpoints_touch = !(checkpoints && *checkpoints != 0);
    out.save_checkpoints = bool_of(item_at(settings, 2), true);
    const auto spectate = enum_of(item_at(settings, 3));
    out.spectate = spectate == 1 ? 1 : spectate == 2 ? 2 : 0;
    out.invulnerable_seconds = float_of(item_at(settings, 4), 2);
    out.death_cam_seconds = float_of(item_at(settings, 5), 1.5);
    out.strict = bool_of(item_at(settings, 6), false);
    out.toasts = bool_of(item_at(settings, 7), true);
    out.death_title = trimmed_text(item_at(settings, 8));
    out.waiting_text = trimmed_text(item_at(settings, 9));
    return out;
}

// The table holds the two times to their declared ranges, where the former reader took any
// number; every other field reads alike.
TEST(RespawnSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    const std::set<std::string> mended{"invulnerable_seconds", "death_cam_seconds"};
    std::set<std::string> differed;
    for (const testing::SettingsCase& c :
         testing::settings_cases(respawn_settings_table().fields())) {
        if (former_respawn_settings(c.values) == respawn_settings(c.values)) continue;
        EXPECT_TRUE(mended.contains(c.field)) << "the readers differ on " << c.field;
        differed.insert(c.field);
    }
    EXPECT_EQ(differed, mended);
}

}  // namespace
}  // namespace morva::blocks
