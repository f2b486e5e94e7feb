// Mode claims, the spectator flag, character bodies over mode changes, freezes by owner, the
// player controller's mode and freeze calls, bots and the fill-bot target.

#include <gtest/gtest.h>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/controller_mode_calls.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/characters/move_effects_read.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using namespace testing;
using enum PlayerMode;

std::vector<ValueList> mode_events(const World& world) {
    std::vector<ValueList> out;
    for (const auto& e : world.events) {
        if (world.known_events.mode_changed.matches(e)) out.push_back(e.payload);
    }
    return out;
}

ValueList changed(ScriptId p, const char* from, const char* to) {
    return {Value::entity(p), S(from), S(to)};
}

TEST(ModeClaims, ClaimsDecideTheModeAndEachChangeFiresOnce) {
    CharacterWorld w;
    ScriptId p = w.join();
    w.world.events.clear();

    claim_mode(w.world, p, "rounds", Playing);
    EXPECT_EQ(w.get<ModeOf>(p), nullptr);  // a fresh player claimed playing writes nothing
    EXPECT_TRUE(mode_events(w.world).empty());

    struct Step {
        const char* owner;
        std::optional<PlayerMode> mode;
        PlayerMode expected;
    };
    // The owner "script" wins over every block; without it the highest claim wins.
    const Step steps[] = {
        {"rounds", Spectating, Spectating},   {"script", Playing, Playing},
        {"script", std::nullopt, Spectating}, {"respawn", Waiting, Spectating},
        {"rounds", std::nullopt, Waiting},    {"respawn", std::nullopt, Playing},
    };
    PlayerMode before = Playing;
    for (const Step& s : steps) {
        w.world.events.clear();
        EXPECT_TRUE(claim_mode(w.world, p, s.owner, s.mode));
        EXPECT_EQ(player_mode(w.world, p), s.expected) << s.owner;
        std::vector<ValueList> expected;
        if (s.expected != before) {
            expected.push_back(
                changed(p, player_mode_name(before).data(), player_mode_name(s.expected).data()));
        }
        EXPECT_EQ(mode_events(w.world), expected) << s.owner;
        before = s.expected;
    }

    // Owners are cut to 32 characters: two long texts that share them are one owner.
    std::string long_a = std::string(32, 'o') + "-alpha-tail";
    std::string long_b = std::string(32, 'o') + "-beta";
    claim_mode(w.world, p, long_a, Waiting);
    EXPECT_EQ(player_mode(w.world, p), Waiting);
    claim_mode(w.world, p, long_b, std::nullopt);
    EXPECT_EQ(player_mode(w.world, p), Playing);
    EXPECT_TRUE(w.get<Claims>(p)->claims.empty());
}

TEST(ModeClaims, TheSpectatorFlagWinsAndASeventeenthOwnerIsRefused) {
    CharacterWorld w;
    ScriptId p = w.join();
    claim_mode(w.world, p, "respawn", Waiting);
    w.world.events.clear();
    ASSERT_TRUE(set_spectating(w.world, p, true));
    EXPECT_EQ(mode_events(w.world), (std::vector<ValueList>{changed(p, "waiting", "spectating")}));
    w.world.events.clear();
    claim_mode(w.world, p, "rounds", Playing);  // claims change under the flag: nothing fires
    claim_mode(w.world, p, "respawn", std::nullopt);
    EXPECT_EQ(player_mode(w.world, p), Spectating);
    EXPECT_TRUE(mode_events(w.world).empty());
    set_spectating(w.world, p, false);
    EXPECT_EQ(player_mode(w.world, p), Playing);

    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(claim_mode(w.world, p, fmt::format("o{}", i), Playing));
    EXPECT_EQ(w.get<Claims>(p)->claims.size(), 16u);
    EXPECT_FALSE(claim_mode(w.world, p, "late", Spectating));
    EXPECT_EQ(player_mode(w.world, p), Playing);
    EXPECT_TRUE(claim_mode(w.world, p, "o3", Waiting));  // a held owner may still renew
    EXPECT_EQ(w.get<Claims>(p)->claims.back().owner, "o3");
    EXPECT_EQ(player_mode(w.world, p), Waiting);

    World mirror = core_world({}, WorldOptions{.mirror = true});
    EXPECT_TRUE(claim_mode(mirror, 1, "x", Waiting));  // nothing there, nothing refused
}

TEST(ModeClaims, BodiesFollowTheModeSeatsAndKits) {
    CharacterWorld w;
    ScriptId p = w.join(3, 4);
    ScriptId car = w.spawn_bare();
    w.put(car, Vehicle{.driver = p});
    w.put(p, Seat{car, 1});
    w.put(p, Disguised{1});  // a ball of radius 0.5
    std::size_t bodies = w.world.body_index.size();

    claim_mode(w.world, p, "rounds", Spectating);
    EXPECT_EQ(w.get<PlayerBody>(p), nullptr);
    EXPECT_EQ(w.get<Seat>(p), nullptr);
    EXPECT_FALSE(w.get<Vehicle>(car)->driver);
    EXPECT_EQ(w.world.body_index.size(), bodies - 1);

    w.put(p, Transform{{7, 1, 7}, Quat{}});
    claim_mode(w.world, p, "rounds", Waiting);
    ASSERT_NE(w.get<PlayerBody>(p), nullptr);
    EXPECT_EQ(w.get<PlayerBody>(p)->position, (Vec3{7, 1, 7}));
    // The new body is the disguise's ball: a ray from above stops 0.5 m over its centre.
    auto hit = w.world.physics->cast_ray({7, 5, 7}, {0, -1, 0}, 10, std::nullopt);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.5f, 0.01f);

    // A kit that calls the player bodiless takes the body away while the mode stays.
    blocks::KitHooks hooks;
    hooks.player_bodiless = [p](const World&, ScriptId id) { return id == p; };
    ASSERT_FALSE(install_kit_slots(w.world, {{"ghosts", hooks}}));
    refresh_character_body(w.world, p);
    EXPECT_EQ(w.get<PlayerBody>(p), nullptr);
    EXPECT_EQ(player_mode(w.world, p), Waiting);
    install_kit_slots(w.world, {});
    refresh_character_body(w.world, p);
    EXPECT_NE(w.get<PlayerBody>(p), nullptr);
}

TEST(Freezes, OwnersHoldTogetherAndEffectsFreezeApart) {
    CharacterWorld w;
    ScriptId p = w.join();
    auto frozen_flag = [&] { return w.get<Player>(p)->frozen; };
    ecs::Entity e = w.entity(p);

    set_freeze(w.world, p, "health", true);
    set_freeze(w.world, p, "script", true);
    set_freeze(w.world, p, "script", false);
    EXPECT_TRUE(frozen_flag());  // health still holds
    EXPECT_TRUE(is_frozen(w.world, p));
    std::string long_owner = std::string(32, 'h') + "-more";
    set_freeze(w.world, p, long_owner, true);
    set_freeze(w.world, p, std::string(32, 'h'), false);  // the same owner after the cut
    EXPECT_EQ(w.get<Freezes>(p)->owners, (std::vector<std::string>{"health"}));

    // An unchanged hold writes neither component.
    auto now = w.world.store.advance_tick();
    set_freeze(w.world, p, "health", true);
    EXPECT_FALSE(w.world.store.changed_since<Player>(e, now - 1));
    EXPECT_FALSE(w.world.store.changed_since<Freezes>(e, now - 1));

    set_freeze(w.world, p, "health", false);
    EXPECT_FALSE(frozen_flag());
    EXPECT_EQ(w.get<Freezes>(p), nullptr);
    EXPECT_FALSE(is_frozen(w.world, p));

    // A freezing movement effect freezes without touching `Player.frozen`.
    MoveEffect ice;
    ice.freeze = true;
    ice.start = 5;
    ice.until = 8;
    w.put(p, MoveEffects{{ice}});
    w.world.tick = 5;
    EXPECT_TRUE(is_frozen(w.world, p));
    EXPECT_FALSE(frozen_flag());
    w.world.tick = 8;
    EXPECT_FALSE(is_frozen(w.world, p));
    w.world.effect_tick = 7;  // a client re-stepping tick 7 still sees it
    EXPECT_TRUE(is_frozen(w.world, p));
    w.world.effect_tick.reset();

    for (int i = 0; i < 16; ++i) EXPECT_TRUE(set_freeze(w.world, p, fmt::format("f{}", i), true));
    EXPECT_FALSE(set_freeze(w.world, p, "late", true));
    EXPECT_EQ(w.get<Freezes>(p)->owners.size(), 16u);
}

TEST(ControllerModeCalls, ChecksInOrderAndReadArguments) {
    CharacterWorld w;
    ScriptId p = w.join();
    ScriptId bare = w.spawn_bare();
    auto call = [&](std::string_view fn, ValueList args) {
        return call_block_function(w.world, player_controller_block, fn, args);
    };
    EXPECT_EQ(*call("mode", {Value::entity(p)}), S("playing"));
    ASSERT_TRUE(call("setMode", {Value::entity(p), S("waiting")}));
    EXPECT_EQ(*call("mode", {Value::entity(p)}), S("waiting"));
    // nil, a number and "" all withdraw the script's claim.
    for (Value v : {Value::entity(std::nullopt), I(3), S("")}) {
        controller_set_mode(w.world, {Value::entity(p), S("waiting")});
        ASSERT_TRUE(controller_set_mode(w.world, {Value::entity(p), v}));
        EXPECT_EQ(player_mode(w.world, p), Playing);
    }
    ASSERT_TRUE(controller_set_mode(w.world, {Value::entity(p)}));

    struct Case {
        const char* fn;
        ValueList args;
        std::string error;
    };
    const Case cases[] = {
        {"setMode",
         {Value::entity(p), S("Playing")},
         "unknown mode \"Playing\": use playing, waiting, spectating or \"\""},
        {"claimMode",
         {Value::entity(p), S(""), S("waiting")},
         "claimMode: owner must be a non-empty string"},
        {"claimMode",
         {Value::entity(p), I(4), S("waiting")},
         "claimMode: owner must be a non-empty string"},
        {"freeze", {Value::entity(p), S(""), B(true)}, "freeze: owner must be a non-empty string"},
        {"claimMode",
         {Value::entity(p), S("x"), S("sleeping")},
         "unknown mode \"sleeping\": use playing, waiting, spectating or \"\""},
        {"setFrozen", {}, "argument 0: expected a player entity"},
        {"setFrozen", {I(1), B(true)}, "argument 0: expected a player entity"},
        {"mode", {Value::entity(bare)}, fmt::format("entity {} is not a player", bare)},
    };
    for (const Case& c : cases) {
        blocks::NativeFn fn = c.fn == std::string_view("setMode")     ? controller_set_mode
                              : c.fn == std::string_view("claimMode") ? controller_claim_mode
                              : c.fn == std::string_view("freeze")    ? controller_freeze
                              : c.fn == std::string_view("mode")      ? controller_mode
                                                                      : controller_set_frozen;
        auto result = fn(w.world, c.args);
        ASSERT_FALSE(result) << c.fn;
        EXPECT_EQ(result.error(), c.error) << c.fn;
    }
    EXPECT_EQ(player_mode(w.world, p), Playing);  // failed calls changed nothing

    ASSERT_TRUE(call("freeze", {Value::entity(p), S("trap"), B(true)}));
    ASSERT_TRUE(call("setFrozen", {Value::entity(p), B(false)}));
    EXPECT_TRUE(w.get<Player>(p)->frozen);
    ASSERT_TRUE(controller_freeze(w.world, {Value::entity(p), S("trap"), I(1)}));  // not a boolean
    EXPECT_FALSE(w.get<Player>(p)->frozen);

    for (int i = 0; i < 15; ++i)
        call("claimMode", {Value::entity(p), S(fmt::format("o{}", i)), S("playing")});
    ASSERT_TRUE(call("setMode", {Value::entity(p), S("waiting")}));
    auto refused = call("claimMode", {Value::entity(p), S("late"), S("waiting")});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), fmt::format("claimMode: player {} already holds 16 mode claims", p));

    w.world.mirror = true;
    for (const char* fn : {"setMode", "claimMode", "setFrozen", "freeze"}) {
        blocks::NativeFn native = fn == std::string_view("setMode")     ? controller_set_mode
                                  : fn == std::string_view("claimMode") ? controller_claim_mode
                                  : fn == std::string_view("freeze")    ? controller_freeze
                                                                        : controller_set_frozen;
        EXPECT_EQ(native(w.world, {}).error(), fmt::format("{} is server-only", fn));
    }
    EXPECT_TRUE(controller_mode(w.world, {Value::entity(p)}));
}

TEST(FillBots, TargetFromTheBotsBlockUnlessAKitSaysNo) {
    World world = core_world();
    BlockConfig* bots = nullptr;
    for (BlockConfig& b : world.blocks) {
        if (b.descriptor.name == "bots") bots = &b;
    }
    ASSERT_NE(bots, nullptr);
    for (auto [given, expected] :
         {std::pair<std::int64_t, std::uint32_t>{5, 5}, {50, 32}, {-3, 0}}) {
        bots->settings[0] = I(given);
        EXPECT_EQ(fill_bot_target(world), expected) << given;
    }
    bots->settings[0] = F(4.0);  // not an integer
    EXPECT_EQ(fill_bot_target(world), 0u);
    bots->settings[0] = I(8);
    blocks::KitHooks none, no, yes;
    no.fill_bots_allowed = [](const World&) { return false; };
    yes.fill_bots_allowed = [](const World&) { return true; };
    ASSERT_FALSE(install_kit_slots(world, {{"a", none}, {"b", yes}, {"c", no}}));
    EXPECT_EQ(fill_bot_target(world), 8u);  // only the first kit with the hook is asked
    ASSERT_FALSE(install_kit_slots(world, {{"c", no}, {"b", yes}}));
    EXPECT_EQ(fill_bot_target(world), 0u);

    ScriptId bot = join_fill_bot(world, 0)->second;
    ScriptId real = join_player_entity(world, "ann")->second;
    EXPECT_TRUE(is_bot(world, bot));
    EXPECT_FALSE(is_bot(world, real));
}

}  // namespace
}  // namespace morva::world
