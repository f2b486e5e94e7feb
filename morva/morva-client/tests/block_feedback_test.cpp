// The feedback features that read the abilities, physics-play, pets, match and navigation
// blocks on a mirror world (ability ready times and hidden ability buttons, the throw label,
// hatch reveals, the round and checkpoint toasts, the map layout's pacing), and the ability
// presses the input frame notes.

#include <gtest/gtest.h>

#include "morva/morva-client/input/ability_press.h"
#include "morva/morva-client/feedback.h"
#include "morva/morva-client/session.h"
#include "morva/morva-client/tests/manifest_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/client_ui.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;

const char* manifest_text = R"(name = "Block feedback"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.health]
version = "1"
[blocks.abilities]
version = "1"
[blocks.physics_play]
version = "1"
[blocks.save]
version = "1"
[blocks.currency]
version = "1"
[blocks.inventory]
version = "1"
[blocks.loot]
version = "1"
[blocks.pets]
version = "1"
[blocks.rounds]
version = "1"
[blocks.respawn]
version = "1"
[blocks.navigation]
version = "1"
[[abilities]]
id = "dash"
kind = "dash"
cooldown = 4
[[abilities]]
id = "heal"
kind = "heal"
cooldown = 2
[[pets]]
id = "cat"
name = "Kitty"
)";

struct BlockWorld {
    ClientWorld cw{client::testing::mirror_world_from(manifest_text)};
    ScriptId me = 0;
    std::uint32_t tick = 300;
    std::uint64_t now = 10000;

    BlockWorld() {
        me = join_player_entity(cw.world, "ann")->second;
        cw.local_player = me;
    }

    void set(ScriptId id, const char* kind_name, ValueList values) {
        const auto k = component_by_name(cw.world.registry, kind_name);
        ASSERT_TRUE(k) << kind_name;
        set_component(cw.world, id, *k, std::move(values));
    }

    // The loadout's ids with their ready times (one charge each, none back yet).
    void loadout(std::vector<std::pair<const char*, double>> entries) {
        ValueList ids, ready, charges;
        for (const auto& [id, at] : entries) {
            ids.push_back(S(id));
            ready.push_back(F(at));
            charges.push_back(I(at > 0 ? 0 : 1));
        }
        set(me, "Abilities", {L(std::move(ids)), L(std::move(ready)), L(std::move(charges)), F(0)});
    }

    // One snapshot of `ticks` ticks later, `ticks` * 33 ms later.
    void snapshot(std::uint32_t ticks = 1) {
        tick += ticks;
        now += 33 * ticks;
        cw.world.tick = tick;
        client_feedback(cw, tick, 0, now);
    }

    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& t : scene::client_ui(cw.world).toasts) out.push_back(t.text);
        return out;
    }

    bool hidden(const char* id) {
        const auto& h = scene::client_ui(cw.world).hidden_actions;
        return std::count(h.begin(), h.end(), id) == 1;
    }
};

TEST(BlockFeedback, AbilityReadyTimesAndHiddenButtons) {
    BlockWorld f;
    f.loadout({{"dash", 12}});
    f.snapshot();  // tick 301: 10.0333 s
    const double s = 301 / 30.0;
    ASSERT_EQ(f.cw.feedback.ability_ready.size(), 1u);
    EXPECT_NEAR(f.cw.feedback.ability_ready.at("dash").ready_at, 12, 1e-9);
    EXPECT_NEAR(f.cw.feedback.ability_ready.at("dash").length, 12 - s, 1e-9);
    EXPECT_TRUE(f.hidden("heal"));
    EXPECT_FALSE(f.hidden("dash"));

    // A ready time that moves by 0.05 s or less is kept; one that moves further is replaced.
    f.loadout({{"dash", 12.04}});
    f.snapshot();
    EXPECT_NEAR(f.cw.feedback.ability_ready.at("dash").ready_at, 12, 1e-9);
    f.loadout({{"dash", 12.2}});
    f.snapshot();
    EXPECT_NEAR(f.cw.feedback.ability_ready.at("dash").ready_at, 12.2, 1e-9);

    // Granted heal shows; dash back again leaves the ready times.
    f.loadout({{"dash", 0}, {"heal", 0}});
    f.snapshot();
    EXPECT_TRUE(f.cw.feedback.ability_ready.empty());
    EXPECT_FALSE(f.hidden("heal"));
    EXPECT_FALSE(f.hidden("dash"));

    // Without a loadout every ability button is hidden, each once.
    remove_component(f.cw.world, f.me, *component_by_name(f.cw.world.registry, "Abilities"));
    f.snapshot();
    f.snapshot();
    EXPECT_TRUE(f.hidden("dash"));
    EXPECT_TRUE(f.hidden("heal"));
}

TEST(BlockFeedback, AbilityPresses) {
    BlockWorld f;
    f.loadout({{"dash", 0}, {"heal", 0}});
    f.cw.sent_actions = {"jump", "dash", "heal"};
    note_ability_presses(f.cw, 0b010, 30);
    note_ability_presses(f.cw, 0b110, 30);
    f.cw.ability_presses.front().confirmed_at = 1.0;
    note_ability_presses(f.cw, 0b010, 30);  // dash again: one entry, the newest, last
    EXPECT_EQ(f.cw.ability_presses,
              (std::vector<AbilityPress>{{"heal", std::nullopt}, {"dash", std::nullopt}}));

    // A press of an action that is no ability, or of no action at all, notes nothing; nor
    // does an ability whose action sits at index 32 or beyond.
    BlockWorld g;
    g.loadout({{"dash", 0}});
    note_ability_presses(g.cw, 0b001, 30);
    note_ability_presses(g.cw, 0, 30);
    g.cw.sent_actions.assign(32, "x");
    g.cw.sent_actions.push_back("dash");
    note_ability_presses(g.cw, 0xffffffffu, 30);
    EXPECT_TRUE(g.cw.ability_presses.empty());

    // Without `Abilities` in the world or the press state, nothing.
    BlockWorld h;
    h.cw.sent_actions = {"dash"};
    note_ability_presses(h.cw, 1, 30);
    EXPECT_TRUE(h.cw.ability_presses.empty());
    // The press state's own copy of the loadout is asked first.
    h.cw.action_state.abilities = blocks::LocalAbilities{blocks::AbilityState{{{"dash", 0, 1}}, 0}, 0};
    note_ability_presses(h.cw, 1, 30);
    EXPECT_EQ(h.cw.ability_presses, (std::vector<AbilityPress>{{"dash", std::nullopt}}));
}

TEST(BlockFeedback, ThrowLabel) {
    BlockWorld f;
    const ScriptId crate = *allocate_script_id(f.cw.world);
    ASSERT_TRUE(spawn_with_id(f.cw.world, crate));
    f.snapshot();
    EXPECT_FALSE(f.cw.feedback.press_label);
    f.set(f.me, "Carrying", {Ent(crate)});
    f.snapshot();
    EXPECT_EQ(f.cw.feedback.press_label, "Throw");
    f.set(f.me, "Carrying", {Ent(std::nullopt)});
    f.snapshot();
    EXPECT_FALSE(f.cw.feedback.press_label);
    // A label another feature gave meanwhile stays.
    f.set(f.me, "Carrying", {Ent(crate)});
    f.snapshot();
    f.cw.feedback.press_label = "Open";
    f.set(f.me, "Carrying", {Ent(std::nullopt)});
    f.snapshot();
    EXPECT_EQ(f.cw.feedback.press_label, "Open");
}

TEST(BlockFeedback, HatchRevealOncePerHatch) {
    BlockWorld f;
    auto collection = [&](std::int64_t hatches, std::int64_t last) {
        f.set(f.me, "PetCollection",
              {L({I(1), I(2)}), L({S("cat"), S("cat")}), L({}), L({}), L({B(false), B(true)}),
               L({}), I(3), I(hatches), I(last)});
    };
    collection(1, 1);
    f.snapshot();  // there at the join: remembered
    EXPECT_FALSE(f.cw.feedback.hatch_reveal);
    f.snapshot();
    EXPECT_FALSE(f.cw.feedback.hatch_reveal);
    collection(2, 2);
    f.snapshot();
    ASSERT_TRUE(f.cw.feedback.hatch_reveal);
    EXPECT_EQ(f.cw.feedback.hatch_reveal->reveal.name, "Kitty");
    EXPECT_TRUE(f.cw.feedback.hatch_reveal->reveal.shiny);
    EXPECT_DOUBLE_EQ(f.cw.feedback.hatch_reveal->at, f.tick / 30.0);
    EXPECT_TRUE(f.cw.noteworthy);
    f.cw.noteworthy = false;
    f.snapshot();
    EXPECT_FALSE(f.cw.noteworthy);
}

TEST(BlockFeedback, RoundShownAndCheckpointToasts) {
    BlockWorld f;
    const ScriptId round = *allocate_script_id(f.cw.world);
    ASSERT_TRUE(spawn_with_id(f.cw.world, round));
    // The own Respawn: checkpoint order, spectating, protected until, killer, reaches counted.
    auto respawn = [&](std::int64_t order, std::int64_t reached) {
        f.set(f.me, "Respawn", {I(order), E(0), F(0), E(0), I(reached)});
    };
    f.set(round, "Round", {S("waiting"), I(0)});
    respawn(1, 1);
    f.snapshot();  // the first count seen is not announced
    EXPECT_FALSE(f.cw.feedback.round_shown);
    EXPECT_TRUE(f.toasts().empty());

    f.set(round, "Round", {S("playing"), I(30)});
    respawn(2, 2);
    f.snapshot();
    EXPECT_TRUE(f.cw.feedback.round_shown);
    EXPECT_EQ(f.cw.feedback.round_shown_at, f.now);
    EXPECT_EQ(f.toasts(), (std::vector<std::string>{"Checkpoint 2"}));
    EXPECT_EQ(scene::client_ui(f.cw.world).toasts.back().icon, "star");
    EXPECT_TRUE(f.cw.noteworthy);

    const std::uint64_t shown_at = f.now;
    f.snapshot();  // the same count, the round still shown: nothing new
    EXPECT_EQ(f.cw.feedback.round_shown_at, shown_at);
    EXPECT_EQ(f.toasts().size(), 1u);

    // A reset and a restored checkpoint count no reach and say nothing; a reach back at order 1
    // (set by a script) is counted and toasts.
    respawn(0, 2);
    f.snapshot();
    respawn(3, 2);
    f.snapshot();
    EXPECT_EQ(f.toasts().size(), 1u);
    respawn(1, 3);
    f.snapshot();
    EXPECT_EQ(f.toasts(), (std::vector<std::string>{"Checkpoint 2", "Checkpoint 1"}));
}

TEST(BlockFeedback, CheckpointToastsOffAndNoRespawnState) {
    const std::string quiet = std::string(manifest_text) + "[blocks.respawn.settings]\ntoasts = false\n";
    ClientWorld cw{client::testing::mirror_world_from(quiet.c_str())};
    cw.local_player = join_player_entity(cw.world, "ann")->second;
    const auto respawn = *component_by_name(cw.world.registry, "Respawn");
    client_feedback(cw, 30, 0, 1000);  // no Respawn yet: nothing to remember
    EXPECT_FALSE(cw.feedback.reached_seen);
    set_component(cw.world, cw.local_player, respawn, {I(1), E(0), F(0), E(0), I(1)});
    client_feedback(cw, 31, 0, 1033);
    set_component(cw.world, cw.local_player, respawn, {I(2), E(0), F(0), E(0), I(2)});
    client_feedback(cw, 32, 0, 1066);
    EXPECT_EQ(cw.feedback.reached_seen, 2);
    EXPECT_TRUE(scene::client_ui(cw.world).toasts.empty());
}

TEST(BlockFeedback, MapLayoutAtMostTwiceASecond) {
    BlockWorld f;
    auto add_part = [&](float x) {
        const ScriptId id = *allocate_script_id(f.cw.world);
        ASSERT_TRUE(spawn_with_id(f.cw.world, id));
        f.set(id, "Part", {E(0), V(2, 2, 2)});
        f.set(id, "Transform", {V(x, 0, 0), F(0)});
    };
    add_part(0);
    f.snapshot();
    EXPECT_EQ(f.cw.feedback.nav_layout.footprints.size(), 1u);
    const double first = *f.cw.feedback.nav_layout_at;
    f.cw.feedback.nav_map_image = std::vector<std::uint8_t>{1};

    add_part(10);
    f.snapshot(14);  // 0.47 s later: not read again
    EXPECT_EQ(f.cw.feedback.nav_layout.footprints.size(), 1u);
    EXPECT_EQ(*f.cw.feedback.nav_layout_at, first);
    f.snapshot(1);  // 0.5 s: read, other footprints drop the drawing
    EXPECT_EQ(f.cw.feedback.nav_layout.footprints.size(), 2u);
    EXPECT_FALSE(f.cw.feedback.nav_map_image);

    // The same footprints keep it; a snapshot earlier than the last read reads again.
    f.cw.feedback.nav_map_image = std::vector<std::uint8_t>{1};
    f.snapshot(15);
    EXPECT_TRUE(f.cw.feedback.nav_map_image);
    f.tick -= 100;
    f.snapshot();
    EXPECT_DOUBLE_EQ(*f.cw.feedback.nav_layout_at, f.tick / 30.0);
    EXPECT_TRUE(f.cw.feedback.nav_map_image);
}

}  // namespace
}  // namespace morva::client
