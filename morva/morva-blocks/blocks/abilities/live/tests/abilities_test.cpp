// The abilities block: loadouts and mana for new players, casts with their charges, mana and
// refusal order, casts from action presses, the loadout and status calls, statuses cleared on
// death, and the effects step (ticks over time, player movement entries, NPC speed restored).
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/abilities/ability_casts.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/live/effects_step.h"
#include "morva/morva-blocks/blocks/abilities/live/loadout.h"
#include "morva/morva-blocks/blocks/abilities/live/pads.h"
#include "morva/morva-blocks/blocks/abilities/live/status_views.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/blocks/health/live/health_state.h"
#include "morva/morva-blocks/blocks/health/live/statuses.h"
#include "morva/morva-blocks/blocks/health/reads/health_context.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_values.h"

namespace morva::blocks {
namespace {

using testing::bool_result;
using testing::EconomyWorld;
using testing::error_of;

const std::string rows =
    "[[abilities]]\nid = \"zap\"\nkind = \"custom\"\ncooldown = 3\ncharges = 2\ncost = 10\n"
    "[[abilities]]\nid = \"spam\"\nkind = \"custom\"\ncooldown = 0\ncost = 40\n"
    "[[abilities]]\nid = \"guard\"\nkind = \"shield\"\npower = 30\nduration = 4\n"
    "[[abilities]]\nid = \"slow\"\nkind = \"area\"\neffect = \"chill\"\npower = 5\n"
    "[[abilities]]\nid = \"a\"\n[[abilities]]\nid = \"b\"\n[[abilities]]\nid = \"c\"\n"
    "[[status]]\nid = \"chill\"\nspeed = 0.5\nstack = \"add\"\n"
    "[[status]]\nid = \"daze\"\nstun = true\n"
    "[[status]]\nid = \"poison\"\ndamage_over_time = 4\nstack = \"add\"\n"
    "[[status]]\nid = \"fast\"\nkind = \"buff\"\nspeed = 3\nstack = \"add\"\n"
    "[[status]]\nid = \"swarm\"\nspeed = 0.8\nstack = \"add\"\nmax_stacks = 20\n";

std::string blocks(const std::string& settings = "") {
    std::string text = "[blocks.health]\nversion = \"1\"\n[blocks.abilities]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.abilities.settings]\n" + settings + "\n";
    return text + rows;
}

Value e(ScriptId id) { return Value::entity(id); }
Value s(const char* text) { return Value::string(text); }

const AbilitiesContext& context(const EconomyWorld& w) { return *abilities_context(w.world); }

// The queued events of one of the abilities block's events, in queue order.
std::vector<BlockEvent> queued(const EconomyWorld& w, world::EventHandle AbilitiesContext::*event,
                               std::span<const BlockEvent> events) {
    std::vector<BlockEvent> out;
    for (const BlockEvent& ev : events) {
        if ((context(w).*event).matches(ev)) out.push_back(ev);
    }
    return out;
}
std::vector<BlockEvent> queued(const EconomyWorld& w, world::EventHandle AbilitiesContext::*event) {
    return queued(w, event, w.world.events);
}

const AbilityEntry& entry(const AbilityState& state, std::string_view id) {
    for (const AbilityEntry& en : state.entries) {
        if (en.id == id) return en;
    }
    static const AbilityEntry none;
    ADD_FAILURE() << "no entry " << id;
    return none;
}

TEST(Abilities, NewPlayersGetTheLoadoutAndFullMana) {
    EconomyWorld w(blocks());
    const ScriptId ann = w.join();
    const auto state = abilities_of(w.world, ann);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->entries.empty());
    EXPECT_EQ(state->mana, 100);
    for (int i = 0; i < 10; ++i) w.step();
    EXPECT_EQ(abilities_of(w.world, ann)->mana, 100);

    EconomyWorld l(blocks("loadout = [\"zap\", \"zap\", \"guard\"]\nmana = 50"));
    const ScriptId bob = l.join();
    const auto loaded = abilities_of(l.world, bob);
    ASSERT_EQ(loaded->entries.size(), 2u);
    EXPECT_EQ(loaded->entries[0], (AbilityEntry{"zap", 0, 2}));
    EXPECT_EQ(loaded->mana, 50);
}

TEST(Abilities, ChargesCooldownAndMana) {
    EconomyWorld w(blocks("loadout = [\"zap\", \"spam\"]\nmana_regen = 0"));
    const ScriptId ann = w.join();
    // Two charges, cooldown 3: both spent at t = 0, one back at 3, both at 6.5.
    EXPECT_TRUE(cast_ability(w.world, ann, "zap"));
    EXPECT_TRUE(cast_ability(w.world, ann, "zap"));
    EXPECT_EQ(entry(*abilities_of(w.world, ann), "zap"), (AbilityEntry{"zap", 3, 0}));
    w.world.events.clear();
    EXPECT_FALSE(cast_ability(w.world, ann, "zap"));
    const auto refused = queued(w, &AbilitiesContext::refused);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(w.world.events.size(), 1u);
    EXPECT_EQ(read_record<AbilityRefused>(refused[0].payload),
              (AbilityRefused{ann, "zap", "cooldown"}));
    w.world.tick = 90;
    world::run_block_systems(w.world, 1);
    EXPECT_EQ(entry(*abilities_of(w.world, ann), "zap"), (AbilityEntry{"zap", 6, 1}));
    w.world.tick = 195;
    world::run_block_systems(w.world, 1);
    EXPECT_EQ(entry(*abilities_of(w.world, ann), "zap"), (AbilityEntry{"zap", 0, 2}));
    // Cooldown 0 casts while mana lasts: 80 left, then 40, then exactly 0.
    EXPECT_TRUE(cast_ability(w.world, ann, "spam"));
    EXPECT_TRUE(cast_ability(w.world, ann, "spam"));
    EXPECT_EQ(entry(*abilities_of(w.world, ann), "spam"), (AbilityEntry{"spam", 0, 1}));
    EXPECT_NEAR(abilities_of(w.world, ann)->mana, 0, 1e-9);
    w.world.events.clear();
    EXPECT_FALSE(cast_ability(w.world, ann, "spam"));
    ASSERT_EQ(queued(w, &AbilitiesContext::refused).size(), 1u);
    EXPECT_EQ(field_of(queued(w, &AbilitiesContext::refused)[0].payload, &AbilityRefused::reason),
              "mana");
    // Unknown ids and players without Abilities refuse silently.
    w.world.events.clear();
    EXPECT_FALSE(cast_ability(w.world, ann, "nope"));
    EXPECT_TRUE(w.world.events.empty());
}

TEST(Abilities, RefusalOrder) {
    struct Case {
        const char* name;
        bool dead;
        bool stunned;
        bool spent;
        const char* id;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"dead outside the loadout", true, false, false, "guard", "locked"},
        {"dead", true, true, true, "zap", "dead"},
        {"stunned without charges", false, true, true, "zap", "stunned"},
        {"no charges", false, false, true, "zap", "cooldown"},
    };
    for (const Case& c : cases) {
        EconomyWorld w(blocks("loadout = [\"zap\"]"));
        const ScriptId ann = w.join();
        if (c.spent) {
            ASSERT_TRUE(cast_ability(w.world, ann, "zap"));
            ASSERT_TRUE(cast_ability(w.world, ann, "zap"));
        }
        if (c.stunned) {
            ASSERT_TRUE(apply_status(w.world, ann, {"daze", 10, std::nullopt, std::nullopt, 1}));
        }
        if (c.dead) kill_entity(w.world, ann, std::nullopt);
        w.world.events.clear();
        EXPECT_FALSE(cast_ability(w.world, ann, c.id)) << c.name;
        const auto refused = queued(w, &AbilitiesContext::refused);
        ASSERT_EQ(refused.size(), 1u) << c.name;
        EXPECT_EQ(field_of(refused[0].payload, &AbilityRefused::reason), c.reason) << c.name;
    }
}

TEST(Abilities, PressesCastInQueueOrderUnlessAutoCastIsOff) {
    for (const bool auto_cast : {true, false}) {
        EconomyWorld w(blocks(std::string("loadout = [\"guard\"]\nauto_cast = ") +
                              (auto_cast ? "true" : "false")));
        const ScriptId ann = w.join();
        world::note_player_actions(w.world, 1, {"guard"});
        const world::EventHandle guard = world::find_world_event(w.world, "actions", "guard");
        w.world.events.clear();
        w.world.events.push_back(guard.queued({e(ann)}));
        w.world.events.push_back(guard.queued({e(9999)}));
        world::run_block_systems(w.world, 0);
        EXPECT_EQ(queued(w, &AbilitiesContext::cast).size(), auto_cast ? 1u : 0u);
        EXPECT_EQ(status_stacks(w.world, ann, "shielded"), auto_cast ? 1u : 0u);
        if (auto_cast) {
            EXPECT_NEAR(status_multipliers(w.world, ann).shield, 30, 1e-9);
        }
        EXPECT_TRUE(bool_result(w.call("abilities", "cast", {e(ann), s("guard")})) ||
                    auto_cast);  // a script casts either way (the first cast took the charge)
    }
}

TEST(Abilities, LoadoutAndManaCalls) {
    EconomyWorld w(blocks("loadout = [\"zap\"]"));
    const ScriptId ann = w.join();
    const Value p = e(ann);
    ASSERT_TRUE(cast_ability(w.world, ann, "zap"));
    EXPECT_TRUE(w.call("abilities", "setLoadout",
                       {p, Value::list({s("zap"), s("zap"), s("guard"), s("nope"), s("a"), s("b"),
                                        s("c")})})
                    .has_value());
    const auto state = abilities_of(w.world, ann);
    ASSERT_EQ(state->entries.size(), 4u);
    EXPECT_EQ(state->entries[0].charges, 1u);  // kept its cooldown state
    EXPECT_EQ(state->entries[3].id, "b");
    EXPECT_FALSE(bool_result(w.call("abilities", "grant", {p, s("c")})));
    EXPECT_TRUE(bool_result(w.call("abilities", "revoke", {p, s("a")})));
    EXPECT_TRUE(bool_result(w.call("abilities", "grant", {p, s("c")})));
    EXPECT_TRUE(w.call("abilities", "resetCooldown", {p, s("zap")}).has_value());
    EXPECT_EQ(entry(*abilities_of(w.world, ann), "zap").charges, 2u);
    EXPECT_EQ(w.call("abilities", "addMana", {p, Value::number(-1000)}).value(), Value::number(0));
    EXPECT_EQ(w.call("abilities", "addMana", {p, Value::number(1000)}).value(), Value::number(100));

    const ScriptId rock = w.part({0, 3, 0}, {1, 1, 1});
    auto fresh = world::join_player_entity(w.world, "bob");
    struct Case {
        const char* function;
        ValueList args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"grant", {e(rock), s("zap")}, fmt::format("entity {} is not a player", rock)},
        {"addMana", {e(fresh->second), Value::number(1)}, "the player has no Abilities yet"},
        {"has", {e(rock), s("chill")}, fmt::format("entity {} has no Health", rock)},
        {"remove",
         {Value::entity(std::nullopt), s("chill")},
         "argument 0: expected an entity with Health"},
        {"apply",
         {p, s("ghost"), Value::number(3), Value::entity(std::nullopt)},
         "no status \"ghost\"; add a [[status]] row"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(w.call("abilities", c.function, c.args)), c.error) << c.function;
    }
    EXPECT_TRUE(bool_result(w.call(
        "abilities", "apply", {p, s("chill"), Value::number(3), Value::entity(std::nullopt)})));
    EXPECT_EQ(w.call("abilities", "has", {p, s("chill")}).value(), Value::integer(1));
}

TEST(Abilities, AreaCastBuffsNoOneElseAndDebuffsOthers) {
    EconomyWorld w(blocks("loadout = [\"slow\"]"));
    const ScriptId ann = w.join({0, 0.91f, 0}, "ann");
    const ScriptId near =
        w.spawn({{"Transform", {Value::vec3(5, 0.91f, 0)}},
                 {"Health", {Value::number(100), Value::number(100), Value::number(0)}}});
    const ScriptId far =
        w.spawn({{"Transform", {Value::vec3(6, 0.91f, 0)}},
                 {"Health", {Value::number(100), Value::number(100), Value::number(0)}}});
    ASSERT_TRUE(cast_ability(w.world, ann, "slow"));
    EXPECT_EQ(status_stacks(w.world, ann, "chill"), 0u);   // a debuff never lands on the caster
    EXPECT_EQ(status_stacks(w.world, near, "chill"), 1u);  // exactly at the edge
    EXPECT_EQ(status_stacks(w.world, far, "chill"), 0u);
}

TEST(Abilities, StatusesClearOnDeathUnlessTurnedOff) {
    for (const bool clear : {true, false}) {
        EconomyWorld w(blocks(std::string("clear_on_death = ") + (clear ? "true" : "false")));
        const ScriptId ann = w.join();
        ASSERT_TRUE(apply_status(w.world, ann, {"chill", 30, std::nullopt, std::nullopt, 1}));
        ASSERT_TRUE(apply_status(w.world, ann, {"poison", 30, std::nullopt, std::nullopt, 1}));
        ASSERT_TRUE(w.call("health", "kill", {e(ann), Value::entity(std::nullopt)}).has_value());
        std::vector<BlockEvent> seen = w.step();
        seen.insert(seen.end(), w.world.events.begin(), w.world.events.end());
        std::vector<std::string> expired;
        for (const BlockEvent& ev : queued(w, &AbilitiesContext::expired, seen)) {
            expired.push_back(read_record<StatusOf>(ev.payload).status);
        }
        EXPECT_EQ(read_statuses(w.world, ann).empty(), clear);
        if (clear) {
            EXPECT_EQ(expired, (std::vector<std::string>{"chill", "poison"}));
        }
    }
}

TEST(Abilities, OverTimeTicks) {
    EconomyWorld w(blocks());
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    const ScriptId guard =
        w.spawn({{"Transform", {Value::vec3(0, 5, 0)}},
                 {"Health", {Value::number(100), Value::number(100), Value::number(0)}}});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(apply_status(w.world, guard, {"poison", 5, bob, std::nullopt, 1}));
    }
    std::vector<double> damage;
    int ticked = 0;
    for (std::uint32_t t = 1; t <= 240; ++t) {
        w.world.tick = t;
        w.world.events.clear();
        ability_effects_step(w.world);
        for (const BlockEvent& ev : w.world.events) {
            if (context(w).ticked.matches(ev)) {
                EXPECT_EQ(read_record<StatusOf>(ev.payload), (StatusOf{guard, "poison"}));
                ++ticked;
            }
            if (health_context(w.world)->damaged.matches(ev)) {
                const HealthHit hit = read_record<HealthHit>(ev.payload);
                damage.push_back(hit.amount);
                EXPECT_EQ(hit.source, std::optional<ScriptId>(bob));
            }
        }
    }
    // Ticks at 1, 2, 3, 4 and 5 s, 12 each.
    EXPECT_EQ(damage, (std::vector<double>{12, 12, 12, 12, 12}));
    EXPECT_EQ(ticked, 5);
    EXPECT_EQ(read_health(w.world, guard)->current, 40);
}

TEST(Abilities, MovementFromStatuses) {
    EconomyWorld w(blocks());
    const ScriptId ann = w.join();
    ASSERT_TRUE(apply_status(w.world, ann, {"chill", 10, std::nullopt, std::nullopt, 2}));
    ASSERT_TRUE(apply_status(w.world, ann, {"daze", 10, std::nullopt, std::nullopt, 1}));
    ability_effects_step(w.world);
    const ValueList effects = w.values(ann, "MoveEffects");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(*effects[1].as_list(), (ValueList{s("status:chill"), s("status:daze")}));
    EXPECT_EQ(*effects[5].as_list(), (ValueList{Value::number(0.25f), Value::number(1)}));
    EXPECT_EQ((*effects[12].as_list())[1], Value::boolean(true));
    EXPECT_EQ((*effects[3].as_list())[0], Value::integer(300));
    // Another feature's entry stays, ahead of the status entries, when they change.
    world::MoveEffects own;
    own.effects.push_back(world::MoveEffect{});
    own.effects.back().key = "ice";
    own.effects.push_back(
        (*w.world.store.get<world::MoveEffects>(*world::entity_by_id(w.world, ann)))
            .effects.front());
    (void)world::apply_world_op(w.world, world::op::SetComponent{ann, w.kind("MoveEffects"),
                                                                 world::move_effects_values(own)});
    ASSERT_TRUE(remove_status(w.world, ann, "daze"));
    ability_effects_step(w.world);
    EXPECT_EQ(*w.values(ann, "MoveEffects")[1].as_list(), (ValueList{s("ice"), s("status:chill")}));
    // Once they are gone the entries go too.
    clear_statuses(w.world, ann);
    ability_effects_step(w.world);
    EXPECT_EQ(*w.values(ann, "MoveEffects")[1].as_list(), (ValueList{s("ice")}));
    // Left with status entries only, the component goes.
    own.effects.erase(own.effects.begin());
    (void)world::apply_world_op(w.world, world::op::SetComponent{ann, w.kind("MoveEffects"),
                                                                 world::move_effects_values(own)});
    ability_effects_step(w.world);
    EXPECT_TRUE(w.values(ann, "MoveEffects").empty());

    // A non-player's own scale comes back; a scale set meanwhile becomes its own.
    const ScriptId guard =
        w.spawn({{"Transform", {Value::vec3(0, 5, 0)}},
                 {"Health", {Value::number(100), Value::number(100), Value::number(0)}},
                 {"SpeedScale", {Value::number(2)}}});
    ASSERT_TRUE(apply_status(w.world, guard, {"chill", 10, std::nullopt, std::nullopt, 1}));
    ability_effects_step(w.world);
    EXPECT_EQ(w.values(guard, "SpeedScale")[0], Value::number(1));
    w.call("abilities", "clear", {e(guard)});
    ability_effects_step(w.world);
    EXPECT_EQ(w.values(guard, "SpeedScale")[0], Value::number(2));
    ASSERT_TRUE(apply_status(w.world, guard, {"chill", 10, std::nullopt, std::nullopt, 1}));
    ability_effects_step(w.world);
    (void)world::apply_world_op(
        w.world, world::op::SetComponent{guard, w.kind("SpeedScale"), {Value::number(3)}});
    ability_effects_step(w.world);
    EXPECT_EQ(w.values(guard, "SpeedScale")[0], Value::number(1.5));
    clear_statuses(w.world, guard);
    ability_effects_step(w.world);
    EXPECT_EQ(w.values(guard, "SpeedScale")[0], Value::number(3));
}

TEST(Abilities, PadsBecomeModifiersAndLingeringStatuses) {
    EconomyWorld w(blocks());
    const ScriptId ann = w.join();
    const ScriptId players[] = {ann};
    const ScriptId pad =
        w.part({0, -0.5f, 0}, {4, 1, 4}, {{"StatusPad", {s("chill"), Value::number(5)}}});
    const ScriptId odd =
        w.part({9, -0.5f, 0}, {4, 1, 4}, {{"StatusPad", {s("ghost"), Value::number(5)}}});
    sync_status_pads(w.world);
    EXPECT_EQ(w.values(pad, "MoveModifier")[5], Value::number(0.5));
    EXPECT_EQ(w.values(pad, "Linger"), (ValueList{Value::number(5), Value::integer(5)}));
    EXPECT_TRUE(w.values(odd, "MoveModifier").empty());

    auto lingering = [&](std::int64_t until) {
        (void)world::apply_world_op(
            w.world,
            world::op::SetComponent{
                ann,
                w.kind("Lingering"),
                {Value::list({e(pad), e(odd)}), Value::list({Value::number(0.5), Value::number(1)}),
                 Value::list({Value::integer(2), Value::integer(1)}),
                 Value::list({Value::integer(until), Value::integer(0)})}});
    };
    // Standing on it: the status comes with the entry's stacks, and the pad is carried.
    lingering(0);
    w.world.events.clear();
    pad_step(w.world, players);
    auto statuses = read_statuses(w.world, ann);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].stacks, 2u);
    EXPECT_EQ(statuses[0].ends_at, 5);
    EXPECT_EQ(std::vector<ScriptId>(carried_pads_of(w.world, ann).begin(),
                                    carried_pads_of(w.world, ann).end()),
              std::vector<ScriptId>{pad});
    ASSERT_EQ(w.world.events.size(), 1u);
    ASSERT_TRUE(context(w).applied.matches(w.world.events[0]));
    EXPECT_EQ(read_record<StatusApplied>(w.world.events[0].payload),
              (StatusApplied{ann, "chill", 2}));
    // Still standing at 2 s: not renewed; at 3 s (less than half left): renewed to now + 5.
    w.world.tick = 60;
    pad_step(w.world, players);
    EXPECT_EQ(read_statuses(w.world, ann)[0].ends_at, 5);
    w.world.tick = 90;
    pad_step(w.world, players);
    EXPECT_EQ(read_statuses(w.world, ann)[0].ends_at, 8);
    // Left at tick 300: the status lasts to 10 s.
    lingering(300);
    pad_step(w.world, players);
    EXPECT_EQ(read_statuses(w.world, ann)[0].ends_at, 10);
    // A script removes it: the entry and the carried pad go; the odd pad's entry stays.
    ASSERT_TRUE(remove_status(w.world, ann, "chill"));
    pad_step(w.world, players);
    EXPECT_TRUE(carried_pads_of(w.world, ann).empty());
    EXPECT_EQ(lingering_of(w.world, ann).size(), 1u);
    EXPECT_EQ(lingering_of(w.world, ann)[0].source, std::optional<ScriptId>(odd));
}

// A pad whose status stacks past the 10 stacks a linger holds is written once, then left alone
// tick after tick.
TEST(Abilities, APadIsWrittenOnceThoughItsLingerIsHeldToRange) {
    EconomyWorld w(blocks());
    const ScriptId pad =
        w.part({20, -0.5f, 0}, {4, 1, 4}, {{"StatusPad", {s("swarm"), Value::number(5)}}});
    w.step();
    EXPECT_EQ(w.values(pad, "Linger"), (ValueList{Value::number(5), Value::integer(10)}));
    const auto entity = *world::entity_by_id(w.world, pad);
    const auto stamp = w.world.store.entity_changed(entity);
    w.step();
    w.step();
    EXPECT_EQ(w.world.store.entity_changed(entity), stamp);
}

TEST(Abilities, ClientPredictionMatchesTheServersCasts) {
    EconomyWorld w(blocks("loadout = [\"zap\", \"spam\"]\nmana_regen = 0"));
    const ScriptId ann = w.join();
    LocalAbilities local{*abilities_of(w.world, ann), w.world.tick};
    const AbilitiesSettings& settings = context(w).settings;
    const std::span<const AbilityRow> rows = ability_rows(w.world);
    // Presses at these ticks (30 Hz): both charges, a refused one, the first back, spam.
    const std::vector<std::pair<std::uint32_t, const char*>> presses = {
        {10, "zap"},   {11, "zap"},   {12, "zap"}, {110, "zap"},
        {120, "spam"}, {121, "spam"}, {300, "zap"}};
    for (const auto& [tick, id] : presses) {
        w.world.tick = tick;
        const std::vector<std::string> pressed{id};
        (void)ability_actions(local, settings, rows, CasterFacts{}, pressed, tick, 30);
        (void)cast_ability(w.world, ann, id);
        auto server = *abilities_of(w.world, ann);
        for (AbilityEntry& en : server.entries) {
            if (const auto row = ability_row_by_id(w.world, en.id)) recharge(en, *row, tick / 30.0);
        }
        EXPECT_EQ(local.state, server) << "tick " << tick;
    }
}

TEST(Abilities, StatusViewsAndAuras) {
    EconomyWorld w(blocks() +
                   "[[abilities]]\nid = \"wall\"\nkind = \"shield\"\ncolor = \"#336699\"\n");
    const ScriptId ann = w.join();
    ASSERT_TRUE(apply_status(w.world, ann, {"shielded", 4, std::nullopt, 10.0, 1}));
    ASSERT_TRUE(apply_status(w.world, ann, {"daze", 2, std::nullopt, std::nullopt, 1}));
    ASSERT_TRUE(apply_status(w.world, ann, {"fast", 3, std::nullopt, std::nullopt, 2}));
    const auto views = status_views_at(w.world, ann, 1);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], (StatusView{"shielded", "Shield", "shield", 3, 1, true}));
    EXPECT_EQ(views[2].stacks, 2u);
    EXPECT_FALSE(views[1].buff);
    const auto auras = status_auras_at(w.world, ann, 1);
    ASSERT_EQ(auras.size(), 2u);  // a bubble and a bind
    EXPECT_EQ(auras[0].aura, AuraKind::bubble);
    EXPECT_TRUE(auras[0].has_colour);
    EXPECT_GT(auras[0].colour[2], auras[0].colour[0]);
    EXPECT_EQ(auras[1].aura, AuraKind::bind);
    EXPECT_EQ(status_views_at(w.world, ann, 3.5).size(), 1u);
}

// The hand-written reader the settings table replaced, kept to check that both read alike.
AbilitiesSettings former_abilities_settings(std::span<const Value> settings) {
    AbilitiesSettings out;
    out.mana = float_of(item_at(settings, 0), 100);
    out.mana_regen = float_of(item_at(settings, 1), 5);
    out.loadout = list_texts(item_at(settings, 2));
    out.max_effects = std::clamp<std::int64_t>(int_of(item_at(settings, 3), 16), 1, 32);
    out.auto_cast = bool_of(item_at(settings, 4), true);
    out.clear_on_death = bool_of(item_at(settings, 5), true);
    return out;
}

// The table holds mana and its regeneration to their declared ranges, where the former reader
// took any number.
TEST(Abilities, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(abilities_settings_table(), former_abilities_settings,
                                  {"mana", "mana_regen"});
    // The status limit is read by its name and held to 1..32.
    const std::size_t at = *abilities_settings_table().position("max_effects");
    ValueList many(abilities_settings_table().size(), Value::number(0));
    for (const auto& [given, read] : {std::pair<std::int64_t, std::int64_t>{99, 32}, {3, 3}}) {
        many[at] = Value::integer(given);
        EXPECT_EQ(abilities_settings(many).max_effects, read) << given;
    }
}

// A default-made settings struct or record is the declared defaults, and the rows' defaults
// read as the neutral row.
TEST(MadeSettings, Abilities) {
    EXPECT_EQ(AbilitiesSettings{}, abilities_settings_table().defaults());
    EXPECT_EQ(AbilitiesRecord{}, AbilitiesRecord::table().defaults());
    EXPECT_EQ(StatusPadRecord{}, StatusPadRecord::table().defaults());
    EXPECT_EQ(AbilityFields{}, AbilityFields::table().defaults());
    EXPECT_EQ(StatusFields{}, StatusFields::table().defaults());
    EXPECT_EQ(AbilityCast{}, AbilityCast::table().defaults());
    EXPECT_EQ(AbilityRefused{}, AbilityRefused::table().defaults());
    EXPECT_EQ(StatusApplied{}, StatusApplied::table().defaults());
    EXPECT_EQ(StatusOf{}, StatusOf::table().defaults());
    const AbilityRow neutral = read_ability_row({});
    EXPECT_EQ(neutral.kind, AbilityKind::custom);
    EXPECT_EQ(neutral.move, DeclaredMove{});
    EXPECT_FALSE(neutral.colour);
}

}  // namespace
}  // namespace morva::blocks
