// The press routing on real physics: one claim per press in the tick the button goes down, the
// same answer for every asker of a tick, the table's order, the kits' entry, spectators, the
// labels of shops, doors, disguises and puzzle inputs, and the aim lookup under them; on a
// server world and on a client's mirror copy.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/interact/live/press_handlers.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/queries/aimed.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;
using world::current_interaction;
using world::first_press_claim;

const std::string k_doors = "[blocks.currency]\nversion = \"1\"\n[blocks.doors]\nversion = \"1\"\n";

std::optional<PressKind> kind_of(const std::optional<PressClaim>& claim) {
    if (!claim) return std::nullopt;
    return claim->kind;
}

// A player at the origin and a scripted prompt on a part 2 m ahead.
struct PromptScene {
    explicit PromptScene(bool mirror = false) : w("", mirror) {
        w.ground();
        player = w.join();
        box = w.part({0, 1.5f, -2}, {1, 1, 0.2f});
        w.world.interaction_prompts.emplace_back(box, "Read");
        w.aim(player, {0, 1.5f, -2});
        w.step();
    }
    MechanismWorld w;
    ScriptId player = 0;
    ScriptId box = 0;
};

// One evaluation at the world's current tick with the given input, as the interact block's
// system makes it before every other block asks; then the next tick.
std::optional<PressKind> route(MechanismWorld& w, ScriptId player, const world::ControlInput& in) {
    world::player_record_of(w.world, player)->input = in;
    const auto claim = current_interaction(w.world, player);
    ++w.world.tick;
    return kind_of(claim);
}

TEST(PressRouting, AHeldButtonRoutesOneClaimUntilPressedAgain) {
    PromptScene s;
    const world::ControlInput up = s.w.looking_at(s.player, {0, 1.5f, -2});
    world::ControlInput down = up;
    down.interact = 1;
    std::vector<std::optional<PressKind>> seen;
    const world::ControlInput* inputs[] = {&down, &down, &down, &up, &down};
    for (const world::ControlInput* in : inputs) seen.push_back(route(s.w, s.player, *in));
    const std::optional<PressKind> prompt = press_kind::prompt;
    EXPECT_EQ(seen, (std::vector<std::optional<PressKind>>{prompt, std::nullopt, std::nullopt,
                                                           std::nullopt, prompt}));
}

// The world step's interact system routes the press of its tick and keeps it for that tick.
TEST(PressRouting, TheStepRoutesThePressOfItsTick) {
    PromptScene s;
    s.w.press(s.player, {0, 1.5f, -2});
    const std::uint32_t tick = s.w.world.tick;
    s.w.step();
    const world::Interact* stored =
        s.w.world.store.get<world::Interact>(*world::entity_by_id(s.w.world, s.player));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->tick, tick);
    EXPECT_TRUE(stored->pressed);
    EXPECT_EQ(stored->claim, (PressClaim{press_kind::prompt, ""}));
}

// Every asker of a tick sees the first answer, even after the prompt went.
TEST(PressRouting, EveryAskerOfATickSeesTheSameClaim) {
    PromptScene s;
    world::ControlInput down = s.w.looking_at(s.player, {0, 1.5f, -2});
    down.interact = 1;
    world::player_record_of(s.w.world, s.player)->input = down;
    EXPECT_EQ(kind_of(current_interaction(s.w.world, s.player)), press_kind::prompt);
    s.w.world.interaction_prompts.clear();
    EXPECT_EQ(kind_of(current_interaction(s.w.world, s.player)), press_kind::prompt);
    EXPECT_EQ(first_press_claim(s.w.world, s.player), std::nullopt);
    // An id without an entity: no claim, nothing stored.
    EXPECT_EQ(current_interaction(s.w.world, 9999), std::nullopt);
}

TEST(PressRouting, ASpectatorsPressIsNeverRouted) {
    PromptScene s;
    EXPECT_EQ(first_press_claim(s.w.world, s.player), "Read");
    world::set_player_mode(s.w.world, s.player, true);
    world::ControlInput down = s.w.looking_at(s.player, {0, 1.5f, -2});
    down.interact = 1;
    EXPECT_EQ(route(s.w, s.player, down), std::nullopt);
    EXPECT_EQ(first_press_claim(s.w.world, s.player), std::nullopt);
}

// The table's order decides: a handler at an earlier position wins over a door, and two kits
// that both claim give the claim to the kit installed first.
TEST(PressRouting, TheFirstClaimingPositionWins) {
    MechanismWorld w(k_doors);
    w.ground();
    const ScriptId p = w.join();
    const ScriptId door = w.part({0, 1.5f, -2}, {1, 2, 0.2f});
    w.put(door, "Door",
          {Value::entity(std::nullopt), Value::boolean(false), Value::integer(0),
           Value::boolean(true)});
    w.aim(p, {0, 1.5f, -2});
    w.step();
    EXPECT_EQ(first_press_claim(w.world, p), "Close");

    KitHooks claims;
    claims.press = [](const world::World&, ScriptId) -> std::optional<std::string> {
        return "Cast";
    };
    KitHooks silent;
    w.world.kits = {{"quiet", silent}, {"rpg", claims}, {"2d", claims}};
    const auto walk = world::walk_press_table(w.world, p);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->claim, (PressClaim{press_kind::kit, "rpg"}));
    EXPECT_EQ(walk->label, "Cast");
    world::ControlInput down = w.looking_at(p, {0, 1.5f, -2});
    down.interact = 1;
    world::player_record_of(w.world, p)->input = down;
    EXPECT_TRUE(world::interaction_is(w.world, p, "rpg"));
    EXPECT_FALSE(world::interaction_is(w.world, p, "rp"));
    EXPECT_FALSE(world::interaction_is(w.world, p, "2d"));

    // Carrying something claims before every kit and door.
    w.world.kits.clear();
    world::set_press_handler(
        w.world, press_position::drop,
        [](const world::World&, ScriptId) -> std::optional<std::string> { return "Drop"; });
    EXPECT_EQ(world::walk_press_table(w.world, p),
              (world::PressWalk{PressClaim{press_kind::carry, ""}, "Drop"}));
}

struct ShopCase {
    const char* name;
    std::string settings;
    std::int64_t count;
    std::string currency;
    const char* label;
};

TEST(PressLabels, ShopsFillTheirTemplate) {
    const ShopCase cases[] = {
        {"three", "", 3, "gems", "Buy 3 apple · 5 Shiny gems"},
        {"one", "", 1, "gems", "Buy apple · 5 Shiny gems"},
        {"none", "", 0, "", "Buy apple · 5"},
        {"unknown currency", "", 2, "gold", "Buy 2 apple · 5"},
        {"name from id", "", 1, "star_dust", "Buy apple · 5 Star dust"},
        {"auto off", "[blocks.shop.settings]\nauto = false\n", 3, "gems", "Open shop"},
    };
    for (const ShopCase& c : cases) {
        MechanismWorld w(
            "[blocks.currency]\nversion = \"1\"\n[blocks.inventory]\nversion = \"1\"\n"
            "[blocks.shop]\nversion = \"1\"\n" +
            c.settings +
            "[[currencies]]\nid = \"gems\"\nname = \"Shiny gems\"\n"
            "[[currencies]]\nid = \"star_dust\"\n");
        w.ground();
        const ScriptId p = w.join();
        const ScriptId shop = w.part({0, 1.5f, -3}, {1, 1, 1});
        w.put(shop, "Shop",
              {Value::string("apple"), Value::integer(5), Value::integer(c.count),
               Value::string(c.currency)});
        w.aim(p, {0, 1.5f, -3});
        w.step();
        // A count of 0 is held to the field's least, 1.
        EXPECT_EQ(shop_press_label(w.world, p), c.label) << c.name;
        EXPECT_EQ(first_press_claim(w.world, p), c.label) << c.name;
    }
}

TEST(PressLabels, DisguisesClaimForTheirTeamOnly) {
    MechanismWorld w("[blocks.teams]\nversion = \"1\"\n[blocks.disguise]\nversion = \"1\"\n");
    w.ground();
    const ScriptId p = w.join();
    const ScriptId barrel = w.part({0, 1.5f, -2}, {1, 1, 1});
    w.put(barrel, "Disguisable", {Value::enumeration(0)});
    w.aim(p, {0, 1.5f, -2});
    w.step();
    EXPECT_EQ(disguise_press_label(w.world, p), std::nullopt);  // no team
    w.put(p, "Team", {Value::string("seekers")});
    EXPECT_EQ(disguise_press_label(w.world, p), std::nullopt);
    w.put(p, "Team", {Value::string("hiders")});
    EXPECT_EQ(disguise_press_label(w.world, p), "Disguise");
    EXPECT_EQ(first_press_claim(w.world, p), "Disguise");
}

struct InputCase {
    const char* name;
    const char* component;
    ValueList values;
    float distance;
    std::optional<std::string> label;
};

// Puzzle inputs without the doors block reach 3 m; a used keyhole claims nothing, so the press
// falls through to the door on the same part.
TEST(PressLabels, PuzzleInputsNameTheirAction) {
    auto node = [](ValueList own) {
        ValueList values{Value::string("n")};
        for (Value& v : own) values.push_back(std::move(v));
        values.push_back(Value::boolean(false));
        values.push_back(Value::boolean(false));
        return values;
    };
    const InputCase cases[] = {
        {"lever off", "Lever", node({Value::boolean(false), Value::string("  ")}), 2, "Pull"},
        {"lever on", "Lever", node({Value::boolean(true), Value::string("")}), 2, "Push"},
        {"lever label", "Lever", node({Value::boolean(true), Value::string("Tug")}), 2, "Tug"},
        {"button", "Button", node({Value::number(0), Value::string(""), Value::number(0)}), 2.5f,
         "Press"},
        {"button far", "Button", node({Value::number(0), Value::string(""), Value::number(0)}),
         3.5f, std::nullopt},
        {"keyhole", "Keyhole",
         node({Value::string("gold_key"), Value::boolean(false), Value::boolean(false)}), 2,
         "Needs Gold key"},
        {"used keyhole", "Keyhole",
         node({Value::string("gold_key"), Value::boolean(false), Value::boolean(true)}), 2,
         std::nullopt},
    };
    for (const InputCase& c : cases) {
        MechanismWorld w(
            "[blocks.inventory]\nversion = \"1\"\n[blocks.puzzles]\nversion = \"1\"\n"
            "[[items]]\nid = \"gold_key\"\n");
        w.ground();
        const ScriptId p = w.join();
        const ScriptId input = w.part({0, 1.5f, -c.distance}, {0.6f, 0.6f, 0.2f});
        w.put(input, c.component, c.values);
        w.aim(p, {0, 1.5f, -c.distance});
        w.step();
        EXPECT_EQ(first_press_claim(w.world, p), c.label) << c.name;
    }
}

TEST(PressLabels, AUsedKeyholeLetsTheDoorBehindItClaim) {
    MechanismWorld w(k_doors +
                     "[blocks.inventory]\nversion = \"1\"\n[blocks.puzzles]\nversion = \"1\"\n");
    w.ground();
    const ScriptId p = w.join();
    const ScriptId gate = w.part({0, 1.5f, -2}, {1, 2, 0.2f});
    w.put(gate, "Keyhole",
          {Value::string("k"), Value::string("key"), Value::boolean(false), Value::boolean(true),
           Value::boolean(false), Value::boolean(false)});
    w.put(gate, "Door",
          {Value::entity(std::nullopt), Value::boolean(true), Value::integer(0),
           Value::boolean(false)});
    w.aim(p, {0, 1.5f, -2});
    w.step();
    // A locked door still claims; the doors block refuses the press itself.
    EXPECT_EQ(first_press_claim(w.world, p), "Open");
}

// The same walk on a client's mirror copy of the world.
TEST(PressRouting, AMirrorWorldWalksTheSameTable) {
    PromptScene s(true);
    EXPECT_EQ(first_press_claim(s.w.world, s.player), "Read");
    const auto walk = world::walk_press_table(s.w.world, s.player);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->claim.kind, press_kind::prompt);
}

TEST(AimedEntity, OnlyTheFirstBodyTheRayMeetsCounts) {
    MechanismWorld w(k_doors);
    w.ground();
    const ScriptId p = w.join();
    const ScriptId door = w.part({0, 1, -3}, {1, 2, 0.2f});
    w.put(door, "Door",
          {Value::entity(std::nullopt), Value::boolean(false), Value::integer(0),
           Value::boolean(false)});
    w.aim(p, {0, 1, -3});
    w.step();
    // The entity aimed at that holds the named kind; none when the game has no such kind.
    const auto aimed_with = [&](float reach, std::string_view name) -> std::optional<ScriptId> {
        const auto kind = world::component_by_name(w.world.registry, name);
        if (!kind) return std::nullopt;
        return world::aimed_entity_with(w.world, p, reach, *kind);
    };
    EXPECT_EQ(aimed_with(3.5f, "Door"), door);
    EXPECT_EQ(aimed_with(2.5f, "Door"), std::nullopt);  // too far
    EXPECT_EQ(aimed_with(3.5f, "Shop"), std::nullopt);  // no such kind
    EXPECT_EQ(aimed_with(3.5f, "Part"), door);
    // A plain part in front hides the door.
    const ScriptId wall = w.part({0, 1.5f, -1.5f}, {2, 2, 0.2f});
    EXPECT_EQ(aimed_with(3.5f, "Door"), std::nullopt);
    EXPECT_EQ(world::aimed_entity(w.world, p, 3.5f), wall);
    // Another player in front hides it too; the player's own body never counts.
    (void)world::apply_world_op(w.world, world::op::Destroy{wall});
    const ScriptId other = w.join(0, -2);
    EXPECT_EQ(world::aimed_entity(w.world, p, 3.5f), other);
    EXPECT_NE(world::aimed_entity(w.world, other, 3.5f), other);
    // Without a Transform there is no aim ray.
    const ScriptId bare = w.spawn_bare();
    EXPECT_EQ(world::aimed_entity(w.world, bare, 10), std::nullopt);
}

}  // namespace
}  // namespace morva::blocks
