// The match-flow, combat, economy and leaderboard blocks' pure reads of events, component
// values and settings: value lists in, records out, with the fallbacks for short lists and
// values of other kinds.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/abilities/status_free_effects.h"
#include "morva/morva-blocks/blocks/leaderboards/due_submissions.h"
#include "morva/morva-blocks/blocks/pickups/node_hits.h"
#include "morva/morva-blocks/blocks/respawn/checkpoint_entry.h"
#include "morva/morva-blocks/blocks/trading/offer_reads.h"
#include "morva/morva-blocks/blocks/weapons/weapon_reads.h"

namespace morva::blocks {
namespace {

Value S(const char* text) { return Value::string(text); }
Value I(std::int64_t v) { return Value::integer(v); }
Value E(ScriptId id) { return Value::entity(id); }
// This is still a value of the entity kind, just without an id, so it tests something other than a
// missing value or one of another kind.
Value none() { return Value::entity(std::nullopt); }
Value V(float x, float y, float z) { return Value::vec3(x, y, z); }
Value L(ValueList items) { return Value::list(std::move(items)); }

TEST(FlowCombatEconomyReads, Checkpoints) {
    using Entry = std::optional<CheckpointEntry>;
    // An absent list stands for a missing component, which the reader must tell apart from a list
    // that is short or holds the wrong kinds.
    struct Case {
        const char* name;
        std::optional<ValueList> values;
        Entry want;
    };
    const Case cases[] = {
        {"whole", ValueList{I(3), V(0, 2, 1)}, CheckpointEntry{3, 5, {0, 2, 1}}},
        {"order only", ValueList{I(2)}, CheckpointEntry{2, 5, {0, 0, 0}}},
        {"values of other kinds", ValueList{S("x"), I(1)}, CheckpointEntry{0, 5, {0, 0, 0}}},
        {"no component", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The 5 is handed in beside the values and comes back unchanged in every entry. A null
        // pointer gives no entry at all, while unreadable values give one with order 0 and a zero
        // position.
        EXPECT_EQ(checkpoint_entry(c.values ? &*c.values : nullptr, 5), c.want) << c.name;
    }
}

TEST(FlowCombatEconomyReads, HitConfirmsAndShots) {
    const ValueList whole = {
        I(4), E(9), Value::number(35), Value::boolean(true), Value::boolean(true), V(1, 2, 3)};
    // The view's order differs from the payload's: entity 9 comes first although it is the second
    // item, and the 2 is the separate argument, not part of the event.
    EXPECT_EQ(read_hit_confirm(2, whole), (HitConfirmView{9, 4, 35, 2, {1, 2, 3}, true, true}));
    // A payload that stops after the first flag is still read: the second flag falls back to false
    // and the position to zero.
    const ValueList four = {I(4), none(), Value::number(10), Value::boolean(true)};
    EXPECT_EQ(read_hit_confirm(2, four),
              (HitConfirmView{std::nullopt, 4, 10, 2, {0, 0, 0}, true, false}));
    // Kinds are not converted. The text "4" is not parsed, the integer 9 is no entity, and the
    // integer 35 is not widened to a number, so all three take their fallbacks.
    const ValueList wrong = {S("4"), I(9), I(35)};
    EXPECT_EQ(read_hit_confirm(2, wrong), (HitConfirmView{std::nullopt, 0, 0, 2}));

    struct Case {
        ValueList shot;
        std::string kind;
    };
    // The kind is matched by enum index: 1 is melee and 2 is projectile. Index 3 and the text
    // "melee" both end as hitscan, the fallback.
    const Case kinds[] = {
        {{I(1), V(1, 1, 1), V(0, 0, 1), V(5, 1, 1), Value::enumeration(1)}, "melee"},
        {{I(1), V(1, 1, 1), V(0, 0, 1), V(5, 1, 1), Value::enumeration(2)}, "projectile"},
        {{I(1), V(1, 1, 1), V(0, 0, 1), V(5, 1, 1), Value::enumeration(3)}, "hitscan"},
        {{I(1), V(1, 1, 1), V(0, 0, 1), V(5, 1, 1), S("melee")}, "hitscan"},
    };
    for (const Case& c : kinds) {
        // The second and fourth items become the view's two points; the third, (0, 0, 1), has no
        // place in it.
        EXPECT_EQ(read_shot(6, c.shot), (ShotView{c.kind, 1, 6, {1, 1, 1}, {5, 1, 1}}));
    }
    EXPECT_EQ(read_shot(6, {}), (ShotView{"hitscan", 0, 6}));
}

TEST(FlowCombatEconomyReads, WeaponModels) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const Value weapons = L({S("pistol"), S("sword"), I(3)});
    // Weapons and models are paired by index, and an empty model drops its pair: pistol goes and
    // sword keeps blade.
    EXPECT_EQ(weapon_model_pairs(weapons, L({S(""), S("blade")})), (Pairs{{"sword", "blade"}}));
    // The model decides whether a pair is kept. The third weapon is the integer 3, which reads as
    // an empty name, yet its club stays.
    EXPECT_EQ(weapon_model_pairs(weapons, L({S("gun"), S(""), S("club")})),
              (Pairs{{"pistol", "gun"}, {"", "club"}}));
    EXPECT_EQ(weapon_model_pairs(weapons, L({})), Pairs{});
    // A weapons value that is no list gives no pairs, unlike a list whose items cannot be read.
    EXPECT_EQ(weapon_model_pairs(I(1), L({S("gun")})), Pairs{});
}

TEST(FlowCombatEconomyReads, NodeHits) {
    // Events told apart by their ids, as a world queues them: inventory's Used, weapons' HitPart
    // and Hit.
    struct Id {
        std::uint32_t block, event;
        BlockEvent operator()(ValueList payload) const {
            BlockEvent e;
            e.payload = std::move(payload);
            e.block_index = block;
            e.event_index = event;
            return e;
        }
        // Both indices must match, since hit_part and hit belong to the same block and differ just
        // by event.
        bool is(const BlockEvent& e) const {
            return e.block_index == block && e.event_index == event;
        }
    };
    const Id used{0, 0}, hit_part{1, 0}, hit{1, 1};
    const std::vector<BlockEvent> events = {
        used({E(1), S("axe"), E(20), V(0, 0, 0)}),
        used({E(1), S("axe"), none(), V(0, 0, 0)}),  // used on nothing
        hit_part({E(2), E(21), S("sword"), V(0, 0, 0)}),
        hit_part({E(2), E(21), I(5)}),  // a tool without a name
        hit({E(2), E(22), S("sword")}),
        used({S("p"), S("axe"), E(20)}),
    };
    // The caller supplies the tests for the two event sorts, so the reader needs no fixed indices.
    // The lambdas capture the ids by reference, so the ids must outlive this object.
    const NodeHitEvents which{[&](const BlockEvent& e) { return used.is(e); },
                              [&](const BlockEvent& e) { return hit_part.is(e); }};
    // Three of the six events count. The use on nothing lacks a target, the plain hit matches
    // neither test, and the last has a text where the user's entity belongs. A hit_part whose tool
    // is unreadable is kept with an empty name.
    EXPECT_EQ(node_hits(events, which),
              (std::vector<NodeHit>{{1, 20, "axe"}, {2, 21, "sword"}, {2, 21, ""}}));
}

TEST(FlowCombatEconomyReads, Offers) {
    // with, kinds, ids, counts, ticks, ...
    const ValueList trade = {E(3), L({S("item"), S("Item"), S("coins"), S("pet"), S("currency")}),
                             L({S("wood"), S("stone"), S(""), S("p1")}),
                             L({I(2), I(1), I(50), I(0), I(7)}), L({I(10), I(11)})};
    // The lists are read side by side. "Item" is dropped because kinds are case-sensitive, and the
    // pet because its count is 0. The coins and the currency lie past the end of the ticks, so
    // theirs read as 0, and the currency also lacks an id.
    EXPECT_EQ(offer_entries(trade),
              (std::vector<OfferedEntry>{
                  {"wood", 2, 10, "item"}, {"", 50, 0, "coins"}, {"", 7, 0, "currency"}}));
    EXPECT_TRUE(offer_entries({}).empty());

    const SideOffer offer = {{"gem", 1}, {"stone", 2}, {"wood", 10}};
    const ValueList inventory = {L({S("wood"), S(""), S("wood"), S("stone")}),
                                 L({I(4), I(0), I(3), I(5)})};
    using Kept = std::vector<std::pair<std::string, std::int64_t>>;
    // Stacks of one item are added up before the offer is held to them: wood has 4 + 3 = 7, so the
    // offered 10 becomes 7. Stone stays at 2 of 5, and gem, which is not held, disappears.
    EXPECT_EQ(offer_within_holdings(inventory, offer), (Kept{{"stone", 2}, {"wood", 7}}));
    EXPECT_EQ(offer_within_holdings({}, offer), Kept{});

    // Ids and counts alternate in one flat list, so an entry takes two places.
    const ValueList flat = offer_values(offer);
    EXPECT_EQ(flat, (ValueList{S("gem"), I(1), S("stone"), I(2), S("wood"), I(10)}));
}

TEST(FlowCombatEconomyReads, StatusFreeEffects) {
    const std::vector<FieldDef> fields = {
        schema::field("speed", FieldType::number(), Value::number(1)),
        schema::field("keys", FieldType::string(32), S(""))};
    const std::vector<ValueList> rows = {{Value::number(1), S("status:slow")},
                                         {Value::number(2), S("status")},
                                         {Value::number(3), S("dash")},
                                         {Value::number(4), I(7)},
                                         {Value::number(5)}};
    std::vector<ValueList> kept = status_free_effects(rows, fields);
    // This is fatal because the lines below index up to kept[3].
    ASSERT_EQ(kept.size(), 4u);
    // Just the "status:slow" row is removed, so the second row moves to the front. The bare word
    // "status" does not match without its colon, and rows with an integer or no value in that
    // column stay.
    EXPECT_EQ(kept[0][1], S("status"));
    EXPECT_EQ(kept[3].size(), 1u);
    // With the "keys" field cut from the description no column can be tested, so all five rows
    // stay.
    EXPECT_EQ(status_free_effects(rows, std::span(fields).first(1)).size(), 5u);
}

TEST(FlowCombatEconomyReads, DueSubmissions) {
    const std::vector<SubmissionKey> queue = {{1, "fastest"}, {1, "kills"}, {2, "fastest"}};
    const std::vector<std::string> due = {"fastest"};
    using Keys = std::vector<SubmissionKey>;
    // The names in due select from the queue for every id, and queue order is kept.
    EXPECT_EQ(due_submissions(queue, due, false, {}), (Keys{{1, "fastest"}, {2, "fastest"}}));
    // Keys in the last argument are held back even when their name is due.
    EXPECT_EQ(due_submissions(queue, due, false, {{2, "fastest"}}), (Keys{{1, "fastest"}}));
    // With the flag set the whole queue is taken although no name is due, but the held-back key
    // still stays out.
    EXPECT_EQ(due_submissions(queue, {}, true, {{1, "kills"}}),
              (Keys{{1, "fastest"}, {2, "fastest"}}));
    EXPECT_EQ(due_submissions(queue, {}, false, {}), Keys{});
}

}  // namespace
}  // namespace morva::blocks
