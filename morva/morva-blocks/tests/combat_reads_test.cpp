// The combat blocks' reads for clients and lag compensation: status chips from the `Status`
// lists and the status definitions, ability buttons from the loadout and the `[[abilities]]`
// rows, and targets placed at the shooter's view tick.
#include <gtest/gtest.h>

#include <map>

#include "morva/morva-blocks/blocks/abilities/ability_state.h"
#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-blocks/blocks/weapons/rewind.h"

namespace morva::blocks {
namespace {

// These builders fix the variant of each cell, which matters because the readers go by variant:
// I(4) in a list of names is not text and reads as an empty name.
Value S(const char* text) { return Value::string(text); }
Value I(std::int64_t v) { return Value::integer(v); }
Value F(double v) { return Value::number(v); }
Value B(bool v) { return Value::boolean(v); }
Value N(std::uint16_t v) { return Value::enumeration(v); }
// Takes an optional so that a cell can be an entity value that names no entity.
Value E(std::optional<ScriptId> id) { return Value::entity(id); }
Value L(ValueList items) { return Value::list(std::move(items)); }

// A `[[status]]` row in column order.
ValueList status_row(const char* id, const char* label, const char* icon, std::uint16_t kind,
                     double shield, bool stun, std::uint16_t aura, schema::Rgb colour) {
    // Sixteen cells, read by position. The fixed ones give the tests known values: N(1) is the add
    // stacking rule, I(3) the most stacks, F(0.5) the speed and F(2) the damage over time.
    return {S(id), S(label), S(icon), N(kind), N(1),      I(3),     F(0.5),  F(1),
            F(1),  F(2),     F(0),    B(stun), F(shield), B(false), N(aura), Value::color(colour)};
}

TEST(CombatReads, StatusEntriesReadTheParallelLists) {
    // One entry is made of the cells at the same index in all six lists: names, stacks, end times,
    // amounts, source entities and a last number. The list of names has three cells, so three
    // entries come out, and a list that ends sooner leaves its field at the fallback. Index 1 has
    // no amount, for example, and reads 0.
    const ValueList status = {
        L({S("burn"), S("slow"), I(4)}), L({I(3), I(0)}), L({F(12), F(8)}), L({F(5)}),
        L({E(7), E(std::nullopt)}),      L({F(11)})};
    const std::vector<StatusEntry> want = {
        {"burn", 7, 12, 5, 11, 3},
        {"slow", std::nullopt, 8, 0, 0, 1},  // a stack count below 2 reads as 1
        {"", std::nullopt, 0, 0, 0, 1},      // a name that is not text, short lists
    };
    EXPECT_EQ(read_status_entries(status), want);
    EXPECT_TRUE(read_status_entries(ValueList{}).empty());
    // A text where the list of names should be gives no entries, the same as no values at all.
    EXPECT_TRUE(read_status_entries(ValueList{S("burn")}).empty());
}

TEST(CombatReads, StatusDefinitions) {
    // Ids may repeat here: the first "burn" row is the one read, so the label "Second" must not
    // show up. The "shielded" row is there to be passed over for the built-in.
    const std::vector<ValueList> rows = {
        status_row("burn", "", "", 1, 0, false, 0, {0, 0, 0}),
        status_row("guard", "Guard", "wall", 0, 20, false, 0, {0.2f, 0, 0}),
        status_row("freeze", "Ice", "ice", 0, 0, true, 0, {0, 0, 0}),
        status_row("glow", "Glow", "sun", 0, 20, true, 4, {0, 0, 0}),
        status_row("burn", "Second", "x", 0, 0, false, 0, {0, 0, 0}),
        status_row("shielded", "Mine", "x", 0, 0, false, 0, {0, 0, 0}),
    };
    const auto burn = status_def(rows, "burn");
    ASSERT_TRUE(burn);
    EXPECT_EQ(burn->label, "burn");  // an empty label is the id
    EXPECT_EQ(burn->icon, "skull");  // an empty icon of a debuff
    EXPECT_FALSE(burn->buff);
    EXPECT_EQ(burn->stack, StackRule::add);
    EXPECT_EQ(burn->max_stacks, 3u);
    EXPECT_EQ(burn->speed, 0.5);
    EXPECT_EQ(burn->damage_over_time, 2);
    EXPECT_EQ(burn->aura, AuraKind::none);
    // A colour of all zeros means no colour was chosen, while the guard's {0.2, 0, 0} is kept.
    EXPECT_FALSE(burn->colour);

    struct Case {
        const char* id;
        AuraKind aura;
        std::optional<schema::Rgb> colour;
    };
    // Aura 0 is the automatic choice, made from the row's shield and stun. The glow row has both,
    // yet its aura 4 gives motes, so a named aura goes before the automatic one.
    const Case auras[] = {
        {"guard", AuraKind::bubble, schema::Rgb{0.2f, 0, 0}},  // auto with a shield
        {"freeze", AuraKind::bind, std::nullopt},              // auto with a stun
        {"glow", AuraKind::motes, std::nullopt},               // named aura
    };
    for (const Case& c : auras) {
        const auto def = status_def(rows, c.id);
        ASSERT_TRUE(def) << c.id;
        EXPECT_EQ(def->aura, c.aura) << c.id;
        EXPECT_EQ(def->colour, c.colour) << c.id;
    }

    // The built-ins win over a row of the same name and need no rows at all.
    const auto shielded = status_def(rows, "shielded");
    ASSERT_TRUE(shielded);
    EXPECT_EQ(shielded->label, "Shield");
    EXPECT_EQ(shielded->aura, AuraKind::bubble);
    EXPECT_EQ(shielded->max_stacks, 1u);
    const auto protect = status_def({}, "protected");
    ASSERT_TRUE(protect);
    EXPECT_EQ(protect->label, "Protected");
    EXPECT_EQ(protect->damage_taken, 0);
    EXPECT_FALSE(status_def(rows, "nothing"));
}

TEST(CombatReads, StatusChips) {
    const std::vector<ValueList> rows = {status_row("burn", "Burn", "fire", 1, 0, false, 0, {})};
    const std::vector<StatusEntry> entries = {
        {"burn", std::nullopt, 12.5, 0, 0, 2},
        {"burn", std::nullopt, 10, 0, 0, 1},  // ends exactly now: not shown
        {"gone", std::nullopt, 20, 0, 0, 1},  // no definition
        {"shielded", 3, 11, 40, 0, 1},
        {"burn", std::nullopt, 9, 0, 0, 1},  // ended
    };
    // The last argument is the present time, and an entry shows only while its end lies after it:
    // 12.5 - 10 leaves 2.5 seconds, and an end of 10 leaves none. "shielded" needs no row here
    // because its definition is built in, so two of the five entries remain, in their own order.
    const std::vector<StatusChip> chips = status_chips(entries, rows, 10);
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].def.id, "burn");
    EXPECT_EQ(chips[0].seconds_left, 2.5);
    EXPECT_EQ(chips[0].stacks, 2u);
    EXPECT_EQ(chips[1].def.label, "Shield");
    EXPECT_EQ(chips[1].seconds_left, 1);
}

// An `[[abilities]]` row in column order.
ValueList ability_row(const char* id, std::uint16_t kind, double cooldown, double cost,
                      std::int64_t charges) {
    // Twelve cells, read by position: the cooldown is cell 5, the cost cell 6 and the charges cell
    // 10.
    return {S(id),   S("Label"), S("icon"), S("q"), N(kind),    F(cooldown),
            F(cost), F(0),       S(""),     F(5),   I(charges), S("")};
}

TEST(CombatReads, AbilityState) {
    // The loadout's ids set the number of slots; ready times and charges are matched to them by
    // index. A text for a time, a negative charge count and a missing cell each read as 0, so
    // "heal" and "nova" both end at {0, 0}. The mana is a plain number, not a list.
    const ValueList values = {L({S("dash"), S("heal"), S("nova")}), L({F(4), S("x")}),
                              L({I(2), I(-3)}), F(40)};
    const AbilityState want = {{{"dash", 4, 2}, {"heal", 0, 0}, {"nova", 0, 0}}, 40};
    EXPECT_EQ(read_ability_state(values), want);
    EXPECT_EQ(read_ability_state(ValueList{}), AbilityState{});
}

TEST(CombatReads, AbilityCastabilityFirstFailingCheckWins) {
    const AbilityState state = {{{"dash", 0, 1}, {"heal", 3, 0}}, 10};
    const AbilityRow dash = read_ability_row(ability_row("dash", 0, 2, 10, 1));
    const AbilityRow heal = read_ability_row(ability_row("heal", 1, 2, 0, 1));
    // Same id as `dash` but half a point dearer than the 10 mana held, so the pair marks the edge:
    // a cost equal to the mana can be paid.
    const AbilityRow dear = read_ability_row(ability_row("dash", 0, 2, 10.5, 1));
    const AbilityRow other = read_ability_row(ability_row("nova", 3, 2, 0, 1));
    struct Case {
        const char* name;
        CasterFacts caster;
        const AbilityRow* row;
        AbilityCastability want;
    };
    // The caster's flags are, in order, being in a place where abilities work, being alive and
    // being stunned; `{}` stands for a caster whom none of them stops. The cases with two failures
    // fix the order of the checks: not usable, then not alive, then stunned, then no charge. A
    // dead caster without the ability in the loadout therefore gets `not_usable`, not `not_alive`.
    const Case cases[] = {
        {"ready with mana equal to the cost", {}, &dash, AbilityCastability::ready},
        {"costs more than the mana", {}, &dear, AbilityCastability::no_mana},
        {"no charge", {}, &heal, AbilityCastability::no_charge},
        {"stunned without charges", {true, true, true}, &heal, AbilityCastability::stunned},
        {"dead and stunned", {true, false, true}, &dash, AbilityCastability::not_alive},
        {"dead, not in the loadout", {true, false, false}, &other, AbilityCastability::not_usable},
        {"in a private place", {false, true, false}, &dash, AbilityCastability::not_usable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ability_castability(c.caster, state, *c.row), c.want) << c.name;
    }
    // With an empty loadout the mana is 0 too, but the loadout is checked before the cost.
    EXPECT_EQ(ability_castability({}, AbilityState{}, dash), AbilityCastability::not_usable);
}

TEST(CombatReads, AbilityButtons) {
    const std::vector<AbilityRow> rows = read_ability_rows(
        std::vector<ValueList>{ability_row("dash", 0, 3, 5, 2), ability_row("heal", 1, 8, 20, 1),
                               ability_row("dash", 3, 9, 0, 9),  // a later twin
                               ability_row("nova", 3, 4, 0, 1)});
    // Each slot holds an id, a ready time and the charges, followed by the mana of 10. "gone" has
    // no row and so gets no button, which leaves three. At time 10, dash's ready time of 12 gives
    // a wait of 2, and its 5 charges are cut to the 2 of the first dash row; the later twin would
    // have allowed 9. It can be cast during that wait because charges are still held.
    const AbilityState state = {{{"dash", 12, 5}, {"gone", 0, 1}, {"heal", 0, 1}, {"nova", 9, 0}},
                                10};
    const std::vector<AbilityButton> buttons = ability_buttons(state, rows, 10, {});
    ASSERT_EQ(buttons.size(), 3u);
    // Charges held above the row's charges show the row's; a pending charge counts down.
    EXPECT_EQ(buttons[0], (AbilityButton{"dash", "Label", "icon", 3, 2, 5, 2, 2,
                                         AbilityCastability::ready, AbilityKind::dash}));
    // Ready time 0: nothing pending; the cost is above the mana.
    EXPECT_EQ(buttons[1], (AbilityButton{"heal", "Label", "icon", 8, 0, 20, 1, 1,
                                         AbilityCastability::no_mana, AbilityKind::heal}));
    // A ready time already past shows 0, not a negative wait.
    EXPECT_EQ(buttons[2], (AbilityButton{"nova", "Label", "icon", 4, 0, 0, 0, 1,
                                         AbilityCastability::no_charge, AbilityKind::area}));
    EXPECT_EQ(ability_buttons(state, rows, 10, {true, false, false})[0].castability,
              AbilityCastability::not_alive);
}

TEST(CombatReads, RewoundTargets) {
    const std::map<ScriptId, schema::Vec3> now = {
        {1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {3, 0, 0}}, {4, {4, 0, 0}}, {5, {5, 0, 0}}};
    // A sample is a tick, a position and a state: 0 for absent, 1 for present at the sampled
    // position, 2 for present but placed where the entity is now. Only the sample of the exact
    // view tick counts, so entity 1 takes {1, 1, 1} from tick 41 and nothing from tick 40.
    const std::map<ScriptId, std::vector<RewindSample>> history = {
        {1, {{40, {9, 9, 9}, 1}, {41, {1, 1, 1}, 1}}},  // placed at its sample
        {2, {{41, {7, 7, 7}, 0}}},                      // absent then: left out
        {3, {{41, {7, 7, 7}, 2}}},                      // present where it is now
        {4, {{39, {7, 7, 7}, 1}}},                      // no sample of the tick
        {6, {{41, {6, 6, 6}, 1}}},                      // no position now: left out
    };
    const std::vector<RewindSample> none;
    // The lookups give the present position, the samples and the size that is copied into the
    // target. The span returned for the samples points into `history` or `none`, so both must
    // outlive the call.
    const RewindLookups lookups{
        [&](ScriptId id) -> std::optional<schema::Vec3> {
            auto it = now.find(id);
            return it == now.end() ? std::nullopt : std::optional(it->second);
        },
        [&](ScriptId id) -> std::span<const RewindSample> {
            auto it = history.find(id);
            return it == history.end() ? std::span<const RewindSample>(none) : it->second;
        },
        [](ScriptId id) { return id == 5 ? 2.5f : 1.0f; }};
    // Deliberately not in id order: the result follows the candidates' order, with 2 and 6
    // dropped. Entity 5 has no history at all and, like 4, stays at its present position.
    const std::vector<ScriptId> candidates = {5, 4, 3, 2, 1, 6};
    const std::vector<RewoundTarget> want = {
        {5, {5, 0, 0}, 2.5f}, {4, {4, 0, 0}, 1}, {3, {3, 0, 0}, 1}, {1, {1, 1, 1}, 1}};
    EXPECT_EQ(rewound_targets(candidates, 41, lookups), want);
}

}  // namespace
}  // namespace morva::blocks
