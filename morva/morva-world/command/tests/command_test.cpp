// World edits over small worlds: the reserved kinds' rules with their messages, the edits'
// own failures, and refused edits leaving the world exactly as it was.

#include "morva/morva-world/command/command.h"

#include <gtest/gtest.h>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;
using schema::FieldType;

/// Every live entity with every kind it holds, the id counters and the spawn count.
std::string dump(const World& world) {
    // The counters are part of the text, so a refused spawn that used up an id or a place in the
    // tick's allowance shows as a difference even when no entity was left behind.
    std::string out = fmt::format("next {} local {} spawns {}\n", world.next_id, world.local_ids,
                                  world.spawns_this_tick);
    for (const auto& [id, entity] : world.script_ids) {
        // Disabled entities are marked, so a folder switch shows up here as well. The event list
        // isn't part of the text.
        out += fmt::format("{}{}:", id, world.store.has<Disabled>(entity) ? " off" : "");
        for (KindIndex k = 0; k < world.registry.kinds.size(); ++k) {
            // A kind the entity doesn't hold gives an empty optional and is left out, so adding or
            // losing a component changes the line even when its values are defaults.
            if (auto values = get_component(world, id, k)) {
                out += " " + world.registry.kinds[k].name + show(*values);
            }
        }
        out += "\n";
    }
    return out;
}

/// A world with a billboards block; entity 1 "sign" (a scene entity in folder "lobby/a")
/// holds a Billboard; Ann plays, a fill bot, Sam spectates; entity 5 "crate" is a plain part in
/// folder "lobby".
struct Small {
    // The ids and kind indices belong to this one world. The kind indices have no initial values
    // and are set in the constructor once the registry exists.
    World world;
    ScriptId ann = 0, bot = 0, sam = 0;
    KindIndex billboard, phase, mode, bot_kind, player, transform, part;
    Small() {
        blocks::BlockDescriptor billboards;
        billboards.name = "billboards";
        billboards.components.push_back(
            {"Billboard",
             {schema::field("text", FieldType::string(40), Value::string(""))},
             true,
             std::nullopt});
        world = core_world({billboards});
        // The lookups have to follow `core_world`, which builds the registry from the block
        // descriptor above.
        billboard = kind(world, "Billboard");
        phase = kind(world, "Phase");
        mode = kind(world, "PlayerMode");
        bot_kind = kind(world, "Bot");
        player = kind(world, "Player");
        transform = kind(world, "Transform");
        part = kind(world, "Part");
        // Names and ids are filled in together so that refusals about entity 1 read `entity 1
        // ("sign")`.
        world.scene_names = {"sign"};
        world.scene_ids = {{"sign", 1}};
        spawn(world, 1);
        set_component(world, 1, billboard, {Value::string("hello")});
        world.store.insert(*entity_by_id(world, 1), SceneFolder{"lobby/a"});
        // The order of the joins matters. With the sign as 1 and three players after it, the crate
        // comes out as entity 5, and the tests use that number directly.
        ann = join_player_entity(world, "Ann")->second;
        bot = join_fill_bot(world, 0)->second;
        sam = join_player_entity(world, "Sam")->second;
        // Spectating is set by a direct call, since `apply_world_op` refuses or rewrites a true
        // flag.
        set_spectating(world, sam, true);
        world.store.insert(*entity_by_id(world, ann), ModeOf{});
        auto crate = *spawn_entity(world, {{part, {}}});
        world.store.insert(*entity_by_id(world, crate), SceneFolder{"lobby"});
        // Events raised by the setup are dropped, so a test starts with an empty list.
        world.events.clear();
    }
};

TEST(WorldOps, RulesAndMessages) {
    struct Case {
        const char* what;
        // The edit is built by a function because ids and kind indices are known only once the
        // case's own `Small` exists.
        std::function<WorldOp(const Small&)> op;
        std::string error;  // empty: applied
    };
    auto S = [](std::string s) { return Value::string(std::move(s)); };
    const std::vector<Case> cases = {
        {"billboard with a player component",
         [](const Small& s) {
             return op::Spawn{{{s.billboard, {}}, {s.player, {}}}};
         },
         "a billboard can't go on a player"},
        {"billboard with a bot mark",
         [](const Small& s) {
             // The Bot mark comes first here and the billboard second, which shows that order
             // doesn't matter. It also shows that the billboard rule answers before the Bot rule,
             // which would refuse this spawn too.
             return op::Spawn{{{s.bot_kind, {}}, {s.billboard, {}}}};
         },
         "a billboard can't go on a player"},
        {"spawned billboard reading as the bot tag",
         [&](const Small& s) {
             // Dots between the letters don't hide the tag from the text test.
             return op::Spawn{{{s.billboard, {S("B.O.T")}}}};
         },
         "a billboard can't read as the bot tag"},
        {"billboard text set in lookalike letters",
         [&](const Small& s) {
             // These are full-width letters, not ASCII, and they must read as the tag all the
             // same.
             return op::SetComponent{1, s.billboard, {S("ＢＯＴ")}};
         },
         "a billboard can't read as the bot tag"},
        {"billboard text field set to the tag",
         [&](const Small& s) {
             return op::SetField{1, s.billboard, 0, S("bot")};
         },
         "a billboard can't read as the bot tag"},
        {"billboard text as a number passes the rule, coercion refuses",
         [](const Small& s) {
             return op::SetField{1, s.billboard, 0, Value::integer(3)};
         },
         "entity 1 (\"sign\"): Billboard.text: expected string, got number"},
        {"billboard onto a player",
         [&](const Small& s) {
             return op::SetComponent{s.ann, s.billboard, {S("hi")}};
         },
         "a billboard can't go on a player"},
        {"player onto a billboard",
         [](const Small& s) {
             // Entity 1 isn't a joined player either, so two rules would refuse this. The
             // billboard rule runs first and gives the message.
             return op::SetComponent{1, s.player, {}};
         },
         "a billboard can't go on a player"},
        {"spawned phase",
         [](const Small& s) {
             return op::Spawn{{{s.phase, {}}}};
         },
         "Phase is the engine's: move players with travel"},
        {"phase field",
         [&](const Small& s) {
             // The rule looks only at the kind, so neither the field nor its value plays a part in
             // the refusal.
             return op::SetField{s.ann, s.phase, 0, S("x")};
         },
         "Phase is the engine's: move players with travel"},
        {"phase removed",
         [](const Small& s) {
             return op::RemoveComponent{s.ann, s.phase};
         },
         "Phase is the engine's: move players with travel"},
        {"spectator's mode set",
         [](const Small& s) {
             // Even a false flag is refused on a spectator, because it would bring Sam back into
             // play without the server.
             return op::SetComponent{s.sam, s.mode, {Value::enumeration(0), Value::boolean(false)}};
         },
         "PlayerMode's spectator flag is the server's: use Players.setSpectator"},
        {"spectator's mode removed",
         [](const Small& s) {
             return op::RemoveComponent{s.sam, s.mode};
         },
         "PlayerMode's spectator flag is the server's: use Players.setSpectator"},
        {"spectator flag set true",
         [](const Small& s) {
             return op::SetField{s.ann, s.mode, 1, Value::boolean(true)};
         },
         "PlayerMode's spectator flag is the server's: use Players.setSpectator"},
        {"spectator flag set Int 0",
         [](const Small& s) {
             // The rule compares before coercion, so integer 0 isn't taken for false.
             return op::SetField{s.ann, s.mode, 1, Value::integer(0)};
         },
         "PlayerMode's spectator flag is the server's: use Players.setSpectator"},
        {"spectator flag false on a player in play",
         [](const Small& s) {
             // A boolean false leaves Ann in play, as she already is, so this is the one value the
             // rule lets through.
             return op::SetField{s.ann, s.mode, 1, Value::boolean(false)};
         },
         ""},
        {"bot mark spawned",
         [](const Small& s) {
             return op::Spawn{{{s.bot_kind, {}}}};
         },
         "the Bot mark is the server's: only a fill bot wears it"},
        {"bot mark removed from the bot",
         [](const Small& s) {
             // The entity is a real fill bot, and its mark is still out of reach for an edit.
             return op::RemoveComponent{s.bot, s.bot_kind};
         },
         "the Bot mark is the server's: only a fill bot wears it"},
        {"player spawned",
         [](const Small& s) {
             return op::Spawn{{{s.player, {}}}};
         },
         "Player is the server's: only a joined player wears it"},
        {"player on a non-player",
         [](const Small& s) {
             // Entity 5 is the crate. It has no player entry, so the rule refuses before the
             // values are looked at.
             return op::SetComponent{5, s.player, {}};
         },
         "Player is the server's: only a joined player wears it"},
        {"player removed",
         [](const Small& s) {
             return op::RemoveComponent{s.ann, s.player};
         },
         "Player is the server's: only a joined player wears it"},
        {"bot renamed",
         [&](const Small& s) {
             return op::SetField{s.bot, s.player, 0, S("Zed")};
         },
         "a fill bot keeps its tagged name"},
        {"bot keeps its name",
         [&](const Small& s) {
             // This is the very name the fixture's bot has, and writing it again changes nothing,
             // so it passes.
             return op::SetField{s.bot, s.player, 0, S("[BOT] Gizmo")};
         },
         ""},
        {"destroy a player", [](const Small& s) { return op::Destroy{s.ann}; },
         "cannot destroy a player; players leave by disconnecting"},
        {"destroy unknown", [](const Small&) { return op::Destroy{77}; },
         "entity 77 does not exist"},
        {"set on unknown",
         [](const Small& s) {
             return op::SetComponent{77, s.part, {}};
         },
         "entity 77 does not exist"},
        {"too many values",
         [](const Small& s) {
             // The first value would fit on its own. The list is refused as a whole, and the old
             // text "hello" has to survive.
             return op::SetComponent{1, s.billboard, {Value::string("a"), Value::string("b")}};
         },
         "entity 1 (\"sign\"): Billboard has 1 fields, got 2 values"},
        {"unknown kind in a set",
         [](const Small&) {
             // Index 999 is past the registry, so no rule applies and the check of the values
             // refuses it with the entity's label. The field case further down stops earlier and
             // gives its message without a label.
             return op::SetComponent{1, 999, {}};
         },
         "entity 1 (\"sign\"): unknown component id 999"},
        {"remove unknown entity",
         [](const Small& s) {
             return op::RemoveComponent{77, s.part};
         },
         "entity 77 does not exist"},
        {"remove a kind not held",
         [](const Small& s) {
             // Nothing is there to remove, and the edit still counts as applied.
             return op::RemoveComponent{1, s.part};
         },
         ""},
        {"field of unknown kind",
         [](const Small&) {
             return op::SetField{1, 999, 0, Value::integer(1)};
         },
         "unknown component id 999"},
        {"field of a kind not held",
         [](const Small& s) {
             // The missing component is noticed before the value is coerced, so the message says
             // nothing about the integer's type.
             return op::SetField{1, s.part, 0, Value::integer(1)};
         },
         "entity 1 (\"sign\") has no Part"},
        {"field past the end",
         [&](const Small& s) {
             // The billboard has one field, so index 1 is the first one past the end. Its text
             // field is 0, so the billboard rule lets this edit through to the bound check.
             return op::SetField{1, s.billboard, 1, S("x")};
         },
         "entity 1 (\"sign\"): Billboard has no field 1"},
        {"empty folder",
         [](const Small&) {
             return op::SetFolderEnabled{"nowhere", false};
         },
         "no entity is in folder \"nowhere\""},
        {"spawn with a bad second component",
         [](const Small& s) {
             // The first component is valid and the second isn't. No half-built entity may stay
             // behind, and the id counter must not have moved.
             return op::Spawn{{{s.part, {}}, {999, {}}}};
         },
         "spawn: unknown component id 999"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world, so an applied edit can't affect the cases after it.
        Small s;
        std::string before = dump(s.world);
        auto result = apply_world_op(s.world, c.op(s));
        if (c.error.empty()) {
            // The streamed message is evaluated only when the expectation fails, so `error()`
            // isn't read from a successful result.
            EXPECT_TRUE(result) << c.what << ": " << result.error().message();
        } else {
            // This has to be an assertion, because the next line reads the error, which exists
            // only in a refused result.
            ASSERT_FALSE(result) << c.what;
            EXPECT_EQ(result.error().message(), c.error) << c.what;
            EXPECT_EQ(dump(s.world), before) << c.what;
        }
    }
}

TEST(WorldOps, RewritesAndEdits) {
    // One world serves the whole test and the steps build on each other: entity 5 is switched off,
    // checked and at last destroyed.
    Small s;
    World& w = s.world;
    // A spawned PlayerMode never starts as a spectator.
    auto id =
        apply_world_op(w, op::Spawn{{{s.mode, {Value::enumeration(2), Value::boolean(true)}}}});
    // Both layers are tested: the edit succeeded, and it carries an id, as only a spawn does.
    ASSERT_TRUE(id && *id);
    EXPECT_EQ((*get_component(w, **id, s.mode))[1], Value::boolean(false));
    // A player in play asking to spectate through its mode stays in play.
    ASSERT_TRUE(apply_world_op(
        w, op::SetComponent{s.ann, s.mode, {Value::enumeration(0), Value::boolean(true)}}));
    // The write asked for true and was applied, not refused. The flag was turned to false on the
    // way.
    EXPECT_FALSE(is_spectator(w, s.ann));
    // A real player's name is normalised; a tag or an empty name becomes "player".
    const std::pair<const char*, const char*> names[] = {
        {"  Ann B ", "Ann B"}, {"BOT", "player"}, {"", "player"}};
    for (auto [given, shown] : names) {
        // Field 0 of Player is the name. Each round overwrites the one before, so the results
        // don't depend on Ann's first name.
        ASSERT_TRUE(apply_world_op(w, op::SetField{s.ann, s.player, 0, Value::string(given)}));
        EXPECT_EQ((*get_component(w, s.ann, s.player))[0], Value::string(shown)) << given;
    }
    // Missing trailing values take the defaults.
    ASSERT_TRUE(apply_world_op(w, op::SetComponent{1, s.billboard, {}}));
    EXPECT_EQ(*get_component(w, 1, s.billboard), (ValueList{Value::string("")}));
    // Folders switch every entity inside, also when already in that state.
    ASSERT_TRUE(apply_world_op(w, op::SetFolderEnabled{"lobby", false}));
    // Entity 1 is in "lobby/a" and was reached through "lobby", so the switch goes down into
    // nested folders.
    EXPECT_TRUE(is_disabled(w, 1));
    EXPECT_TRUE(is_disabled(w, 5));
    ASSERT_TRUE(apply_world_op(w, op::SetFolderEnabled{"lobby/a", true}));
    EXPECT_FALSE(is_disabled(w, 1));
    // Switching the inner folder back on leaves the crate off, since it lies in "lobby" itself and
    // not in "lobby/a".
    EXPECT_TRUE(is_disabled(w, 5));
    ASSERT_TRUE(apply_world_op(w, op::Destroy{5}));
    EXPECT_FALSE(entity_exists(w, 5));
    // A field of a kind kept in the store's pools is stamped changed when written, and a
    // refused write leaves the stamp as it was.
    const ecs::Entity sign = *entity_by_id(w, 1);
    // A new tick is taken first, so a stamp equal to `written` can only come from the write that
    // follows.
    const ecs::Tick written = w.store.advance_tick();
    ASSERT_TRUE(apply_world_op(w, op::SetField{1, s.billboard, 0, Value::string("new")}));
    EXPECT_EQ(*component_values(w, 1, s.billboard), (ValueList{Value::string("new")}));
    EXPECT_EQ(find_kind_pool(w, s.billboard)->ticks(sign)->changed, written);
    // Without this second advance a wrongly stamped refusal would carry the same tick as the good
    // write, and the last check couldn't tell them apart.
    w.store.advance_tick();
    // The two refusals stop at different checks: integer 3 fails the coercion, and field 1 fails
    // the bound before its value is looked at.
    EXPECT_FALSE(apply_world_op(w, op::SetField{1, s.billboard, 0, Value::integer(3)}));
    EXPECT_FALSE(apply_world_op(w, op::SetField{1, s.billboard, 1, Value::string("x")}));
    EXPECT_EQ(find_kind_pool(w, s.billboard)->ticks(sign)->changed, written);
    // Engine kinds write one field through their own operations.
    ASSERT_TRUE(apply_world_op(w, op::SetField{s.ann, s.transform, 0, Value::vec3(1, 2, 3)}));
    EXPECT_EQ(w.store.get<Transform>(*entity_by_id(w, s.ann))->position, (schema::Vec3{1, 2, 3}));
}

TEST(WorldOps, NoBillboardKindNoBillboardRule) {
    // This registry has no Billboard, so that rule returns at once and the Player rule is the one
    // that answers.
    World w = core_world();
    auto result = apply_world_op(w, op::Spawn{{{kind(w, "Player"), {}}}});
    EXPECT_EQ(result.error().message(), "Player is the server's: only a joined player wears it");
}

TEST(Spawning, CapsAreAllOrNothing) {
    World w = core_world();
    KindIndex part = kind(w, "Part");
    // The loop uses up exactly the allowance of one tick, so the next edit is the first one over
    // the limit.
    for (std::uint32_t i = 0; i < spawns_per_tick_limit; ++i) {
        ASSERT_TRUE(apply_world_op(w, op::Spawn{{{part, {}}}})) << i;
    }
    std::string before = dump(w);
    auto refused = apply_world_op(w, op::Spawn{{{part, {}}}});
    EXPECT_EQ(refused.error().message(), "cannot spawn: 256 spawns per tick is the limit");
    // A refused spawn may not count itself or take an id; both counters are part of the dump.
    EXPECT_EQ(dump(w), before);
    EXPECT_TRUE(spawn_entity(w, {{part, {}}}));  // not counted against the tick
    w.tick += 1;                                 // the step's advance refills the allowance
    EXPECT_TRUE(apply_world_op(w, op::Spawn{{{part, {}}}}));

    while (w.script_ids.size() < live_entity_limit) ASSERT_TRUE(spawn_entity(w, {}));
    before = dump(w);
    // Kind 999 would be refused as well. Getting the message about the limit shows that the cap is
    // checked before the components.
    EXPECT_EQ(spawn_entity(w, {{999, {}}}).error().message(),
              "cannot spawn: 4096 live entities is the limit");
    EXPECT_EQ(dump(w), before);
    // Destroying one entity makes room for exactly one more, so the limit counts living entities
    // and not spawns made.
    ASSERT_TRUE(apply_world_op(w, op::Destroy{10}));
    EXPECT_TRUE(spawn_entity(w, {}));
}

TEST(Spawning, IdsAndPlaces) {
    World mirror = core_world({}, WorldOptions{.mirror = true});
    // A mirror world numbers its own entities from `mirror_id_base` upwards, one by one.
    EXPECT_EQ(*spawn_entity(mirror, {}), mirror_id_base);
    EXPECT_EQ(*spawn_entity(mirror, {}), mirror_id_base + 1);

    World w = core_world();
    KindIndex transform = kind(w, "Transform"), phase = kind(w, "Phase");
    spawn(w, 1);
    // The counter is pushed back by hand onto the id of a living entity. The spawn must fail
    // instead of giving that id to a second one.
    w.next_id = 1;  // a live id is never handed out again
    EXPECT_EQ(spawn_entity(w, {}).error().message(), "no script ids left");
    // The counter is put back to a free id, since the spawns below need it.
    w.next_id = 2;

    set_world_bases(
        w, Bases{"base", {{4, 2, {0, 0, 0}, {10, 10, 10}}, {5, 3, {5, 0, 0}, {20, 10, 10}}}});
    struct Case {
        std::vector<ComponentValues> components;
        std::optional<ValueList> phase;
    };
    // Only x varies between the cases. At 10 the point is on the first base's edge and inside the
    // second, at 15 it is in the second alone, and at 50 it is in neither.
    auto at = [&](float x) { return ComponentValues{transform, {Value::vec3(x, 1, 1)}}; };
    const Case cases[] = {
        {{at(10)}, phase_values("base", 4, 2)},  // on the edge; the first base wins the overlap
        {{at(15)}, phase_values("base", 5, 3)},
        {{at(50)}, phase_values("", 0, 0)},
        {{}, std::nullopt},
        {{at(15), {phase, phase_values("own", 1, 1)}}, phase_values("own", 1, 1)},
    };
    for (const auto& c : cases) {
        // `spawn_entity` is called directly because one case brings its own Phase, which
        // `apply_world_op` would refuse. That Phase is kept, although x = 15 lies in the second
        // base.
        ScriptId id = *spawn_entity(w, c.components);
        // Without a Transform there is no position to place, so no Phase is held at all. This
        // differs from the case outside both bases, which holds one with an empty name and zeros.
        EXPECT_EQ(get_component(w, id, phase), c.phase);
    }
    // Once the world has no bases, an entity with a position gets no Phase either, not even the
    // empty one.
    set_world_bases(w, std::nullopt);
    EXPECT_FALSE(has_component(w, *spawn_entity(w, {at(15)}), phase));
}

}  // namespace
}  // namespace morva::world
