// The moves a local player's presses set off on a mirror world with real physics: input
// sequences of interact presses at a part's interaction move, the game's declared actions and
// emote picks, with their cooldowns, conditions and cancels.

#include "morva/morva-client/input/press_moves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;

// 30 ticks a second; the presses and emotes blocks; three declared actions and two game
// animations, one short.
const char* manifest_text = R"(name = "Moves"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.presses]
version = "1"
[blocks.effects]
version = "1"
[blocks.emotes]
version = "1"
[blocks.emotes.settings]
wheel = ["wave", "hop", "spin"]
[[actions]]
id = "dash"
cooldown = 2
move = { dash = 12 }
[[actions]]
id = "glide"
when = "airborne"
move = { gravity = 0.5, seconds = 3 }
[[actions]]
id = "wave"
[[animations]]
id = "hop"
seconds = 1
[[animations]]
id = "spin"
seconds = 4
move = { speed = 0.5, seconds = 4 }
[[animation_keys]]
animation = "hop"
t = 0.5
[[animation_keys]]
animation = "spin"
t = 1
)";

// The inventory, abilities and weapons blocks: an equip rate of 2 a second, a second between
// item uses, a dash ability and a stunning status, one weapon; the wheel starts with a built-in
// emote.
const char* gear_text = R"(name = "Gear"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.health]
version = "1"
[blocks.inventory]
version = "1"
[blocks.inventory.settings]
cooldown = 1
[blocks.abilities]
version = "1"
[blocks.weapons]
version = "1"
[blocks.weapons.settings]
weapons = ["rifle"]
[blocks.effects]
version = "1"
[blocks.emotes]
version = "1"
[blocks.emotes.settings]
wheel = ["wave", "dance1"]
[[abilities]]
id = "zip"
kind = "dash"
cooldown = 2
cost = 10
[[status]]
id = "freeze"
stun = true
)";

struct MoveWorld {
    World world;
    ScriptId player = 0;

    explicit MoveWorld(const char* text = manifest_text)
        : world(client::testing::mirror_world_from(text)) {
        part({0, -0.5f, 0}, {200, 1, 200});  // ground, top at y = 0
        auto joined = join_player_entity(world, "ann");
        EXPECT_TRUE(joined);
        player = joined->second;
        teleport_player(world, player, {0, 0.91f, 0});
        player_record_of(world, player)->action_ids = {"dash", "glide", "wave"};
        look(0, 0);
    }

    ScriptId part(Vec3 at, Vec3 size) {
        ScriptId id = *allocate_script_id(world);
        EXPECT_TRUE(spawn_with_id(world, id));
        world.store.insert(*entity_by_id(world, id), Transform{at, Quat{}});
        Part p;
        p.size = size;
        world.store.insert(*entity_by_id(world, id), p);
        scene::build_parts(world, id);
        return id;
    }

    // A 1 m block `distance` metres ahead (along -z) at eye height, with an interaction move.
    ScriptId lever(float distance, double cooldown, const char* text = "Pull") {
        ScriptId id = part({0, 2.4f, -distance - 0.5f}, {1, 1, 1});
        // The neutral move with a blink of 8 m (the twelfth field).
        ValueList move = *blocks::declared_move_default().as_list();
        move.at(11) = F(8);
        set(id, "InteractMove", {S(text), F(cooldown), L(std::move(move))});
        return id;
    }

    void set(ScriptId id, const char* kind_name, ValueList values) {
        const auto k = component_by_name(world.registry, kind_name);
        ASSERT_TRUE(k) << kind_name;
        set_component(world, id, *k, std::move(values));
    }

    void look(float yaw, float pitch) {
        PlayerRecord* record = player_record_of(world, player);
        record->input.yaw = yaw;
        record->input.pitch = pitch;
    }
};

ControlInput interact() {
    ControlInput input;
    input.interact = 1;
    return input;
}

ControlInput holding(std::uint32_t actions) {
    ControlInput input;
    input.held_actions = actions;
    return input;
}

ControlInput emote_pick(std::uint8_t position) {
    ControlInput input;
    input.press.kind = static_cast<std::int32_t>(PressKind::Emote);
    press_store<press_offset::flag>(input.press, position);
    return input;
}

// One input after another from `seq`; each step's moves as their keys and a few fields.
struct Step {
    ControlInput input;
    std::uint32_t seq;
    bool off_ground = false;
};

std::vector<std::vector<blocks::DeclaredMove>> run(ActionState& state, const World& world,
                                                   ScriptId player, std::span<const Step> steps) {
    std::vector<std::vector<blocks::DeclaredMove>> out;
    ControlInput previous;
    for (const Step& step : steps) {
        out.push_back(
            client_actions(state, world, player, previous, step.input, step.seq, step.off_ground));
        previous = step.input;
    }
    return out;
}

std::vector<std::size_t> counts(const std::vector<std::vector<blocks::DeclaredMove>>& moves) {
    std::vector<std::size_t> out;
    for (const auto& m : moves) out.push_back(m.size());
    return out;
}

TEST(PressMoves, InteractionMoveOncePerPressAndItsCooldown) {
    MoveWorld w;
    const ScriptId lever = w.lever(2, 1.0);
    ActionState state = collect_action_state(w.world, w.player);
    // Held for two inputs, released, pressed again within the second of cooldown, then after.
    const Step steps[] = {{interact(), 30}, {interact(), 31}, {{}, 32},
                          {interact(), 45}, {{}, 46},         {interact(), 60}};
    const auto moves = run(state, w.world, w.player, steps);
    EXPECT_EQ(counts(moves), (std::vector<std::size_t>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(moves[0][0].blink, 8);
    ASSERT_EQ(state.press_clock.size(), 1u);
    EXPECT_EQ(state.press_clock[0].key, "p" + std::to_string(lever));
    EXPECT_DOUBLE_EQ(state.press_clock[0].ready, 3.0);
}

TEST(PressMoves, InteractionMoveNeedsItsPartWithinReachAndNoEarlierClaim) {
    struct Case {
        const char* name;
        float distance;
        const char* text;
        bool prompt;
        bool spectating;
        std::size_t moves;
    };
    const Case cases[] = {
        {"aimed within 4 m", 3, "Pull", false, false, 1},
        {"past 4 m", 5, "Pull", false, false, 0},
        {"no prompt text", 2, "", false, false, 0},
        {"a script's prompt claims first", 2, "Pull", true, false, 0},
        {"spectating", 2, "Pull", false, true, 0},
    };
    for (const Case& c : cases) {
        MoveWorld w;
        const ScriptId lever = w.lever(c.distance, 0, c.text);
        if (c.prompt) w.world.interaction_prompts.emplace_back(lever, "Read");
        if (c.spectating) set_player_mode(w.world, w.player, true);
        ActionState state;
        EXPECT_EQ(client_actions(state, w.world, w.player, {}, interact(), 10, false).size(),
                  c.moves)
            << c.name;
        EXPECT_TRUE(state.press_clock.empty()) << c.name;  // no cooldown, nothing kept
    }
}

TEST(PressMoves, DeclaredActionsWithCooldownAndCondition) {
    MoveWorld w;
    ActionState state;
    // dash is bit 0, glide bit 1, wave bit 2 (no press fields).
    const Step steps[] = {
        {holding(1), 30},          // dash
        {holding(1), 31},          // still held: no new press
        {{}, 32},                  //
        {holding(1), 60},          // cooling until 3 s
        {{}, 61},                  //
        {holding(1 | 4), 90},      // ready exactly at 3 s; wave moves nothing
        {holding(2), 100, false},  // glide on the ground: refused
        {{}, 101},                 //
        {holding(2), 102, true},   // glide in the air
    };
    const auto moves = run(state, w.world, w.player, steps);
    EXPECT_EQ(counts(moves), (std::vector<std::size_t>{1, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(moves[0][0].dash, 12);
    EXPECT_EQ(moves[8][0].gravity, 0.5f);
}

TEST(PressMoves, EmotePicksCancelsAndLimits) {
    MoveWorld w;
    ActionState state;
    ControlInput walk;
    walk.stick.x = 0.5f;
    const Step steps[] = {
        {emote_pick(3), 30},   // spin: its row's move, cancelled by walking
        {emote_pick(2), 40},   // hop within the second: nothing
        {walk, 41},            //
        {emote_pick(2), 70},   // hop: short, held for its second
        {walk, 71},            // walking does not cancel a held emote
        {emote_pick(9), 120},  // no such wheel entry
    };
    std::vector<std::optional<PlayingEmote>> playing;
    ControlInput previous;
    std::vector<std::vector<blocks::DeclaredMove>> moves;
    for (const Step& step : steps) {
        moves.push_back(
            client_actions(state, w.world, w.player, previous, step.input, step.seq, false));
        playing.push_back(state.playing_emote);
        previous = step.input;
    }
    EXPECT_EQ(counts(moves), (std::vector<std::size_t>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(moves[0][0].speed, 0.5f);
    EXPECT_TRUE(moves[3][0].freeze);
    EXPECT_EQ(moves[3][0].key, "emotes");
    EXPECT_EQ(moves[3][0].seconds, 1);
    EXPECT_EQ(playing[0], (PlayingEmote{"spin", 1, false}));
    EXPECT_EQ(playing[1], playing[0]);
    EXPECT_EQ(playing[2], std::nullopt);
    EXPECT_EQ(playing[4], (PlayingEmote{"hop", 70.0 / 30, true}));
    EXPECT_EQ(state.last_emote, 70.0 / 30);

    // A lately hurt player may not emote; a spectator neither.
    MoveWorld hurt;
    hurt.set(hurt.player, "Gesture", {S(""), F(0), F(2)});
    ActionState fresh;
    EXPECT_TRUE(client_actions(fresh, hurt.world, hurt.player, {}, emote_pick(3), 120, false)
                    .empty());  // 4 s, hurt at 2 s
    EXPECT_FALSE(fresh.last_emote);
    EXPECT_EQ(client_actions(fresh, hurt.world, hurt.player, {}, emote_pick(3), 160, false).size(),
              1u);
    MoveWorld watching;
    set_player_mode(watching.world, watching.player, true);
    ActionState none;
    EXPECT_TRUE(client_actions(none, watching.world, watching.player, {}, emote_pick(1), 30, false)
                    .empty());
    EXPECT_FALSE(none.playing_emote);
}

ControlInput primary() {
    ControlInput input;
    input.primary = 1;
    return input;
}

ControlInput equip(std::uint8_t choice) {
    ControlInput input;
    input.press.kind = static_cast<std::int32_t>(PressKind::Equip);
    press_store<press_offset::flag>(input.press, choice);
    return input;
}

TEST(PressMoves, EquipChoicesAndQuickUse) {
    MoveWorld w(gear_text);
    dravo::package::ItemDef potion = dravo::package::default_item("potion");
    potion.extra = {{"consume", dravo::package::DataValue(true)},
                    {"move", dravo::package::DataValue(
                                 dravo::package::DataMap{{"dash", dravo::package::DataValue(6)}})}};
    set_items(w.world, {potion, dravo::package::default_item("stick")});
    w.set(w.player, "Inventory",
          {L({S("potion"), S("stick"), S("")}), L({I(2), I(1), I(0)}), I(1), I(0), I(-1)});
    ActionState state = collect_action_state(w.world, w.player);
    ASSERT_TRUE(state.inventory);
    const Step steps[] = {
        {primary(), 30},  // a use: ready again at tick 60
        {primary(), 31},  // held: no new press
        {{}, 32},         //
        {primary(), 45},  // inside the second
        {{}, 46},         //
        {primary(), 60},  // the last potion: its slot empties
        {equip(3), 61},   // the second slot
        {equip(1), 62},   // inside the equip interval: ignored
        {primary(), 91},  // the stick is used but moves nothing
        {equip(1), 92},   // empty hands
        {{}, 93},         //
        {primary(), 95},  // nothing equipped
    };
    std::vector<std::int64_t> equipped;
    ControlInput previous;
    std::vector<std::size_t> moves;
    for (const Step& step : steps) {
        const auto made = client_actions(state, w.world, w.player, previous, step.input, step.seq,
                                         step.off_ground);
        if (!made.empty()) {
            EXPECT_EQ(made[0].dash, 6.0f) << step.seq;
        }
        moves.push_back(made.size());
        equipped.push_back(state.inventory->bar.equipped);
        previous = step.input;
    }
    EXPECT_EQ(moves, (std::vector<std::size_t>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(equipped, (std::vector<std::int64_t>{1, 1, 1, 1, 1, 1, 2, 2, 2, 0, 0, 0}));
    EXPECT_EQ(state.inventory->bar.items, (std::vector<std::string>{"", "stick", ""}));
    EXPECT_EQ(state.inventory->bar.ready, 121);  // the stick's use at 91
}

TEST(PressMoves, AbilityPressesCastWhenTheBlockWould) {
    struct Case {
        const char* name;
        const char* status;
        bool dead;
        std::vector<std::size_t> moves;
    };
    const Case cases[] = {
        {"charges come back after the cooldown", nullptr, false, {1, 0, 0, 1}},
        {"stunned", "freeze", false, {0, 0, 0, 0}},
        {"dead", nullptr, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        MoveWorld w(gear_text);
        player_record_of(w.world, w.player)->action_ids = {"zip"};
        w.set(w.player, "Abilities", {L({S("zip")}), L({F(0)}), L({I(1)}), F(50)});
        if (c.status) {
            w.set(w.player, "Status",
                  {L({S(c.status)}), L({I(1)}), L({F(100)}), L({F(0)}), L({Ent(std::nullopt)}),
                   L({F(0)})});
        }
        if (c.dead) w.set(w.player, "Health", {F(0), F(100), F(0)});
        ActionState state = collect_action_state(w.world, w.player);
        ASSERT_TRUE(state.abilities) << c.name;
        const Step steps[] = {{holding(1), 30}, {{}, 31}, {holding(1), 60}, {{}, 61}};
        std::vector<Step> all(std::begin(steps), std::end(steps));
        all.push_back({holding(1), 100});  // past the two seconds from tick 30
        auto moves = run(state, w.world, w.player, all);
        moves.erase(moves.begin() + 3);
        EXPECT_EQ(counts(moves), c.moves) << c.name;
        if (!moves[0].empty()) {
            EXPECT_EQ(moves[0][0].dash, 12.0f) << c.name;  // the kind's power
        }
    }
}

TEST(PressMoves, BuiltInEmotesAndTheWeaponRefusal) {
    MoveWorld w(gear_text);
    ActionState state;
    // wave lasts 2 s once: held for its length; dance1 loops: no hold move.
    auto wave = client_actions(state, w.world, w.player, {}, emote_pick(1), 30, false);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_TRUE(wave[0].freeze);
    EXPECT_EQ(wave[0].seconds, 2);
    EXPECT_EQ(state.playing_emote, (PlayingEmote{"wave", 1, true}));
    EXPECT_TRUE(client_actions(state, w.world, w.player, {}, emote_pick(2), 60, false).empty());
    EXPECT_EQ(state.playing_emote, (PlayingEmote{"dance1", 2, false}));

    struct Case {
        const char* weapon;
        bool plays;
    };
    const Case cases[] = {{"rifle", false}, {"stick", true}};
    for (const Case& c : cases) {
        MoveWorld armed(gear_text);
        armed.set(armed.player, "Armed", {S(c.weapon)});
        ActionState fresh;
        client_actions(fresh, armed.world, armed.player, {}, emote_pick(1), 30, false);
        EXPECT_EQ(fresh.playing_emote.has_value(), c.plays) << c.weapon;
    }
}

TEST(PressMoves, CollectedStateReadsTheClockAndTheEmote) {
    MoveWorld w;
    w.set(w.player, "PressClock", {L({S("dash"), S("p9")}), L({F(4), F(1.5)})});
    w.set(w.player, "Emote", {S("wave"), F(2.5), F(0), Ent(std::nullopt)});
    const ActionState state = collect_action_state(w.world, w.player);
    EXPECT_EQ(state.press_clock, (std::vector<blocks::PressClockItem>{{"dash", 4}, {"p9", 1.5}}));
    EXPECT_EQ(state.last_emote, 2.5);
    EXPECT_FALSE(state.playing_emote);
    // The clock it read keeps the dash cooling at 3 s.
    ActionState copy = state;
    EXPECT_TRUE(client_actions(copy, w.world, w.player, {}, holding(1), 90, false).empty());
    EXPECT_EQ(client_actions(copy, w.world, w.player, {}, holding(1), 120, false).size(), 1u);
}

}  // namespace
}  // namespace morva::client
