// Snapshot writing, the change log (what is recorded, ring trimming, the queries) and the
// session hold-back rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/replica/view.h"
#include "morva/morva-world/tests/replica_world.h"

namespace morva::world {
namespace {

using namespace testing;

// The id must have a version in the log: `at` throws for an unknown id, and `back` needs a list
// that is not empty.
const EntityVersion& last_version(const ReplicaLog& log, ScriptId id) {
    return log.versions.at(id).back();
}

// Entity 1 holding A = 1 and entity 2 holding nothing.
void spawn_pair(ReplicaWorld& r) {
    r.spawn_id(1);
    r.spawn_id(2);
    r.write(1, r.a, {I(1)});
}

// Three entities cover the three outcomes: 1 has a record with two kinds, 2 has an empty record
// but is still present, and 3 is left out while disabled. Kind b is written before a, to show that
// the record is ordered by kind index and not by time of writing.
TEST(ReplicaSnapshot, DisabledAbsentEmptyRecordsAndKindOrder) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.spawn_id(2);
    r.spawn_id(3);
    r.write(1, r.b, {I(2)});
    r.write(1, r.a, {I(1)});
    r.write(1, r.hidden, {I(9)});
    r.write(3, r.a, {I(3)});
    r.disable(3, true);
    r.world.tick = 7;
    ReplicaSnapshot s = write_snapshot(r.world);
    EXPECT_EQ(s.tick, 7u);
    ASSERT_EQ(s.entities.size(), 2u);
    const ComponentRecord& one = s.entities.at(1);
    ASSERT_EQ(one.size(), 2u);  // the hidden kind is not replicated
    EXPECT_EQ(one.begin()->first, r.a);
    EXPECT_TRUE(s.entities.at(2).empty());
    const std::vector<KindIndex> only_a = {r.a};
    const std::vector<ValueReader> readers = value_readers(r.world.registry);
    ComponentRecord record;
    ValueList spare;
    // Id 3 is disabled and id 99 was never spawned; both must fail before anything is put into
    // `record`.
    EXPECT_FALSE(write_entity_into(r.world, 3, only_a, readers, record, spare));
    EXPECT_FALSE(write_entity_into(r.world, 99, only_a, readers, record, spare));
    EXPECT_TRUE(record.empty());
    r.disable(3, false);
    EXPECT_EQ(write_snapshot(r.world).entities.at(3).size(), 1u);
}

TEST(ReplicaSnapshot, RadiusParameters) {
    ReplicaWorld r;
    r.world.tick_hz = 30;
    struct Case {
        float radius;
        bool given;
    };
    // Zero, negative, infinite and NaN radii must all give no parameters, since a relevance radius
    // has to be finite and above 0.
    for (Case c :
         {Case{10, true}, Case{0, false}, Case{-1, false}, Case{finf, false}, Case{fnan, false}}) {
        auto p = radius_filter_params(r.world, 4, c.radius);
        EXPECT_EQ(p.has_value(), c.given) << c.radius;
        if (p) {
            EXPECT_EQ(p->refresh, 6u);
            EXPECT_EQ(p->transform_kind, r.transform);
            EXPECT_EQ(p->viewer, 4u);
        }
    }
    // A default world has no "Transform" registered, so even the valid radius 10 gives nothing.
    World plain;
    EXPECT_FALSE(radius_filter_params(plain, 4, 10));
}

// Runs one list of edits against a single log and checks, after each step, the ids recorded for
// the tick, the kinds named in entity 1's new version and the whole newest state. The steps build
// on each other, so moving or removing one changes what the later ones start from.
TEST(ReplicaLog, RecordsOnlyRealChanges) {
    ReplicaWorld r;
    spawn_pair(r);
    ReplicaLog log = r.log();
    EXPECT_EQ(log.window, 24u);  // 20 + 20 / 5
    r.step(log);                 // the first call resets against the base: nothing differs
    ASSERT_EQ(log.ring.size(), 1u);
    EXPECT_TRUE(log.ring.back().changed_ids.empty());
    ASSERT_TRUE(log.tracker);

    struct Step {
        const char* what;
        void (*run)(ReplicaWorld&);
        std::vector<ScriptId> changed;
        // Looked at only when `changed` contains 1. An empty optional then means that one side of
        // the change has no record, as when the entity is disabled or enabled, so there are no
        // kinds to compare.
        std::optional<std::vector<KindIndex>> kinds_of_1;  // of entity 1's new version
    };
    const Step steps[] = {
        {"same value", [](ReplicaWorld& r) { r.write(1, r.a, {I(1)}); }, {}, {}},
        {"changed and back",
         [](ReplicaWorld& r) {
             // Both writes fall between two steps. The log compares the state at the step with the
             // last recorded one, 1 against 1, and makes no version.
             r.write(1, r.a, {I(5)});
             r.write(1, r.a, {I(1)});
         },
         {},
         {}},
        {"value", [](ReplicaWorld& r) { r.write(1, r.a, {I(2)}); }, {1}, {{0}}},
        {"added kind", [](ReplicaWorld& r) { r.write(1, r.b, {I(0)}); }, {1}, {{1}}},
        {"removed kind", [](ReplicaWorld& r) { r.remove(1, r.b); }, {1}, {{1}}},
        {"kinds changed and added",
         [](ReplicaWorld& r) {
             // Kind b is written first, yet the expected list is {0, 1}: changed kinds are listed
             // by index, not in the order of the writes.
             r.write(1, r.b, {I(4)});
             r.write(1, r.a, {I(3)});
         },
         {1},
         {{0, 1}}},
        {"one of two kinds' value", [](ReplicaWorld& r) { r.write(1, r.b, {I(5)}); }, {1}, {{1}}},
        {"kind removed below a changed one",
         [](ReplicaWorld& r) {
             // The old record holds kinds 0 and 1, the new one only 1. The comparison has to
             // report the missing lower kind and still notice that b went from 5 to 6.
             r.write(1, r.b, {I(6)});
             r.remove(1, r.a);
         },
         {1},
         {{0, 1}}},
        {"kind back, the other removed",
         [](ReplicaWorld& r) {
             r.remove(1, r.b);
             r.write(1, r.a, {I(2)});
         },
         {1},
         {{0, 1}}},
        {"hidden kind", [](ReplicaWorld& r) { r.write(2, r.hidden, {I(3)}); }, {}, {}},
        {"disabled", [](ReplicaWorld& r) { r.disable(1, true); }, {1}, std::nullopt},
        {"enabled", [](ReplicaWorld& r) { r.disable(1, false); }, {1}, std::nullopt},
        {"spawned", [](ReplicaWorld& r) { r.spawn_id(5); }, {5}, {}},
        {"destroyed", [](ReplicaWorld& r) { r.destroy(2); }, {2}, {}},
        {"nothing", [](ReplicaWorld&) {}, {}, {}},
    };
    for (const Step& step : steps) {
        // Taken before the edit, so that the check below sees exactly one version added when
        // entity 1 changed and none otherwise.
        const std::size_t before = log.versions.at(1).size();
        step.run(r);
        r.step(log);
        EXPECT_EQ(log.ring.back().tick, r.world.tick) << step.what;
        EXPECT_EQ(log.ring.back().changed_ids, step.changed) << step.what;
        const bool one_changed =
            std::find(step.changed.begin(), step.changed.end(), 1u) != step.changed.end();
        EXPECT_EQ(log.versions.at(1).size(), before + (one_changed ? 1 : 0)) << step.what;
        if (one_changed) {
            EXPECT_EQ(last_version(log, 1).changed_kinds, step.kinds_of_1) << step.what;
        }
        // After every step the log's newest state is the world's snapshot: a kind left
        // unwritten is carried into a new record as it was.
        TickView now(log, newest_tick(log));
        const ReplicaSnapshot s = write_snapshot(r.world);
        EXPECT_EQ(now.ids().size(), s.entities.size()) << step.what;
        for (const auto& [id, record] : s.entities) {
            const ComponentRecord* held = now.get(id);
            EXPECT_TRUE(held && schema::component_values_equal(*held, record))
                << step.what << ": " << id;
        }
    }
    EXPECT_FALSE(last_version(log, 2).record);  // destroyed
    // Entity 5 was spawned during the steps, so its version has no earlier record to name changed
    // kinds against.
    EXPECT_FALSE(last_version(log, 5).changed_kinds);
    EXPECT_EQ(TickView(log, newest_tick(log)).ids(), (std::vector<ScriptId>{1, 5}));
}

// Calls `changed_entities` directly, without stepping the log. The flag of a collected id is true
// only when the entity kept its identity and set of components, so that just values may differ;
// spawned, destroyed and restructured entities give false.
TEST(ReplicaLog, ScanTellsValueWritesFromNewComponentSets) {
    ReplicaWorld r;
    spawn_pair(r);
    ReplicaLog log = r.log();
    r.step(log);
    ASSERT_TRUE(log.tracker);
    struct Step {
        const char* what;
        void (*run)(ReplicaWorld&);
        std::vector<ScannedChange> collected;
    };
    const Step steps[] = {
        {"value", [](ReplicaWorld& r) { r.write(1, r.a, {I(2)}); }, {{1, true}}},
        {"added kind", [](ReplicaWorld& r) { r.write(2, r.b, {I(0)}); }, {{2, false}}},
        {"removed and added",
         [](ReplicaWorld& r) {
             // Entity 1 holds one kind before and after, but a different one. Counting components
             // would miss this; the scan compares the structure instead.
             r.remove(1, r.a);
             r.write(1, r.b, {I(3)});
         },
         {{1, false}}},
        {"spawned", [](ReplicaWorld& r) { r.spawn_id(5); }, {{5, false}}},
        {"destroyed", [](ReplicaWorld& r) { r.destroy(2); }, {{2, false}}},
    };
    for (const Step& step : steps) {
        step.run(r);
        ++r.world.tick;
        // A leftover entry proves that the scan clears the list it is given: 77 must not appear in
        // the result.
        std::vector<ScannedChange> collected = {{77, true}};  // written over
        EXPECT_TRUE(changed_entities(*log.tracker, r.world, collected)) << step.what;
        EXPECT_EQ(collected, step.collected) << step.what;
    }
}

// `changed_entities` returns false when the replicated kinds or the world differ from what the
// tracker knows. The log must then start its tracking anew without losing versions or recording
// entities that did not change.
TEST(ReplicaLog, NewKindOrWorldResetsKeepingHistory) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.write(1, r.a, {I(1)});
    ReplicaLog log = r.log();
    r.step(log);
    r.write(1, r.a, {I(2)});
    r.step(log);
    const KindIndex late = r.add("Late", true);
    r.write(1, late, {I(7)});
    r.step(log);  // reset: only the difference is recorded
    EXPECT_EQ(log.ring.back().changed_ids, (std::vector<ScriptId>{1}));
    // The three versions are the base with a = 1, the write of a = 2 and the added kind; the reset
    // itself adds none.
    EXPECT_EQ(log.versions.at(1).size(), 3u);
    EXPECT_EQ(last_version(log, 1).changed_kinds, (std::vector<KindIndex>{late}));
    ASSERT_TRUE(log.tracker);
    // The tracker has taken up the new kind, so its list matches the registry again and the next
    // scan is not refused.
    EXPECT_EQ(log.tracker->kinds.size(), 6u);

    // Another world under the same log: the reset records what differs from the last state.
    ReplicaWorld other;
    // Ticks in the log must keep rising. A fresh world would start below the ticks already
    // recorded, so it continues from the first world's tick.
    other.world.tick = r.world.tick;
    other.spawn_id(2);
    other.step(log);
    // Entity 1 does not exist in the other world and counts as removed; entity 2 is new to the
    // log.
    EXPECT_EQ(log.ring.back().changed_ids, (std::vector<ScriptId>{1, 2}));
    EXPECT_FALSE(last_version(log, 1).record);
    EXPECT_EQ(log.tracker->world_id, other.world.store.id());
}

TEST(ReplicaLog, SameTickVersionsAndCommitsJoin) {
    ReplicaWorld r;
    ReplicaLog log = r.log();
    record_entity_version(log, 4, 3, ComponentRecord{{0, {I(1)}}});
    record_entity_version(log, 4, 5, ComponentRecord{{0, {I(2)}}});
    // A second version at tick 5 replaces the first one and is compared with tick 3, not with the
    // replaced state. Kind 0 went 1, 2, 1 and so is unchanged, which leaves only the added kind 1.
    record_entity_version(log, 4, 5, ComponentRecord{{0, {I(1)}}, {1, {I(0)}}});
    ASSERT_EQ(log.versions.at(4).size(), 2u);
    EXPECT_EQ(log.versions.at(4).back().changed_kinds, (std::vector<KindIndex>{1}));
    commit_tick(log, 5, {4});
    // Committing tick 5 again merges the ids in ascending order: {4} and {2, 7} become {2, 4, 7},
    // still under one ring entry.
    commit_tick(log, 5, {2, 7});
    ASSERT_EQ(log.ring.size(), 1u);
    EXPECT_EQ(log.ring.back().changed_ids, (std::vector<ScriptId>{2, 4, 7}));
}

TEST(ReplicaLog, RingTrimming) {
    // Entity 1 changes at ticks 10, 50 and 80; entity 2 is destroyed at tick 60; entity 3 at
    // tick 70. The first record is tick 1's; older versions go when a tick at which the entity
    // changed becomes the oldest, a destroyed entity once its removal is the oldest tick.
    ReplicaWorld r;
    r.spawn_id(1);
    r.spawn_id(2);
    r.spawn_id(3);
    r.world.tick_hz = 30;
    ReplicaLog log = r.log();
    EXPECT_EQ(log.window, 36u);
    struct Check {
        std::uint32_t after;
        std::uint32_t oldest;
        std::size_t versions_of_1;
        bool has_2;
        bool has_3;
    };
    // With a window of 36 the oldest tick is the current one less 36, but not below 1. After tick
    // 80 it is 44, so entity 1 still needs its tick-10 version besides 50 and 80. After 86 it is
    // 50 and the tick-10 version goes. After 96 it is 60, the tick of entity 2's removal, and
    // entity 2 goes; entity 3, removed at 70, stays to the end.
    const Check checks[] = {
        {20, 1, 2, true, true},    {50, 14, 2, true, true}, {80, 44, 3, true, true},
        {86, 50, 2, true, true},   {95, 59, 2, true, true}, {96, 60, 2, false, true},
        {100, 64, 2, false, true},
    };
    std::size_t at = 0;
    // The edits come before `step`, which moves the world on by one tick, so an edit made in round
    // t is recorded at tick t.
    for (std::uint32_t t = 1; t <= 100; ++t) {
        if (t == 10 || t == 50 || t == 80) r.write(1, r.a, {I(t)});
        if (t == 60) r.destroy(2);
        if (t == 70) r.destroy(3);
        r.step(log);
        if (at < std::size(checks) && checks[at].after == t) {
            const Check& c = checks[at++];
            EXPECT_EQ(log.ring.front().tick, c.oldest) << t;
            EXPECT_EQ(log.versions.at(1).size(), c.versions_of_1) << t;
            EXPECT_EQ(log.versions.contains(2), c.has_2) << t;
            EXPECT_EQ(log.versions.contains(3), c.has_3) << t;
        }
    }
    // Both ends count: ticks 64 to 100 are 37 entries for a window of 36.
    EXPECT_EQ(log.ring.size(), 37u);
    EXPECT_EQ(log.ring.front().tick, 64u);
    EXPECT_EQ(log.first_tick, 1u);
    // Entity 1's state at the oldest tick is kept (its tick-50 version), then tick 80.
    EXPECT_EQ(log.versions.at(1).front().tick, 50u);
}

// Many ticks past the window, so that versions leave it and their records are refilled: values
// that change every tick (a text growing and shrinking, an engine kind read through its
// in-place reader), a kind removed and added back, an entity disabled, one destroyed and one
// spawned. A record a writer still holds is never refilled.
TEST(ReplicaLog, RefilledRecordsEqualFreshOnesAndHeldOnesStay) {
    ReplicaWorld r;
    // Registered with engine operations, so its values can arrive through the shared spare list
    // and be swapped into the record, unlike the plain kinds a and b, which are copied.
    const KindIndex motion = *register_component(
        r.world.registry, ComponentDef{"Motion", {}, true, engine_kind_ops("Motion")},
        std::string("engine"));
    for (ScriptId id : {1, 2, 3}) {
        r.spawn_id(id);
        r.write(id, r.a, {I(0)});
        set_component(r.world, id, motion, {E(0), F(0)});
    }
    ReplicaLog log = r.log();
    r.step(log);
    EntityRecord held;
    ComponentRecord held_then;
    for (std::uint32_t t = 2; t <= 120; ++t) {
        for (ScriptId id : {1, 4}) {
            if (!entity_exists(r.world, id)) continue;
            r.write(id, r.a, {I(t)});
            set_component(r.world, id, motion, {E(t % 3), F(0.5 * t)});
            // At ticks 4, 13, 22 and so on the kind goes away and returns one tick later, so
            // refilled records have to lose a node and gain it back.
            if (t % 9 == 4) {
                r.remove(id, r.b);
            } else {
                // The length climbs to 39 and falls back to 0 at ticks 40, 80 and 120, so a reused
                // list must take both longer and shorter text without keeping old content.
                r.write(id, r.b, {S(std::string(t % 40, 'x'))});
            }
        }
        // Entity 2 is written every tick and changes every third.
        r.write(2, r.a, {I(t / 3)});
        // These values differ from the stored ones only at tick 2; after that the entity is
        // touched without a change in this kind.
        set_component(r.world, 2, motion, {E(1), F(1)});
        // While entity 2 is disabled, ticks 30 to 35, it has no record; at 36 it returns and needs
        // a full one.
        if (t == 30) r.disable(2, true);
        if (t == 36) r.disable(2, false);
        if (t == 50) r.destroy(3);
        if (t == 52) r.spawn_id(4);
        r.step(log);
        if (t == 5) {
            // Sharing ownership stands in for a writer still using the record. Entity 1 changes
            // again at tick 6, so this version leaves the log when 6 becomes the oldest tick, at t
            // = 30 with a window of 24.
            held = log.versions.at(1).back().record;
            held_then = *held;
        }
        for (const auto& [id, list] : log.versions) {
            for (std::size_t v = 0; v < list.size(); ++v) {
                const ComponentRecord* record = list[v].record.get();
                // Finding the held record under another id or tick would mean that it was refilled
                // while in use.
                if (record && record == held.get()) {
                    EXPECT_TRUE(id == 1 && list[v].tick == 5) << t;  // only its own version
                }
                // The first version has no predecessor in the list, and a version without changed
                // kinds may have a neighbour with no record, which must not be dereferenced below.
                if (v == 0 || !list[v].changed_kinds) continue;
                std::vector<KindIndex> fresh = schema::changed_kinds(*list[v - 1].record, *record);
                // Vectors compare in order and the log lists kinds ascending, so the fresh list is
                // sorted first.
                std::sort(fresh.begin(), fresh.end());
                EXPECT_EQ(*list[v].changed_kinds, fresh) << t << " " << id;
            }
        }
        // The snapshot builds its records from empty ones, so content left behind by a refill
        // would show up as a difference.
        const ReplicaSnapshot now = write_snapshot(r.world);
        TickView view(log, newest_tick(log));
        ASSERT_EQ(view.ids().size(), now.entities.size()) << t;
        for (const auto& [id, record] : now.entities) {
            ASSERT_TRUE(view.get(id)) << t << " " << id;
            EXPECT_TRUE(schema::component_values_equal(*view.get(id), record)) << t << " " << id;
        }
    }
    // The versions that left were kept to be refilled, all but the one still held.
    EXPECT_FALSE(log.spares.records.empty());
    // A count of 1 shows that neither the versions nor the spare records refer to it any longer.
    ASSERT_EQ(held.use_count(), 1);  // left the log long ago
    EXPECT_TRUE(schema::component_values_equal(*held, held_then));
}

TEST(ReplicaLog, Queries) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.spawn_id(2);
    ReplicaLog log = r.log();
    // Entity 1 changes at multiples of 3 and entity 2 at multiples of 4, so the last changes are
    // at 39 and 40.
    for (std::uint32_t t = 1; t <= 40; ++t) {
        if (t % 3 == 0) r.write(1, r.a, {I(t)});
        if (t % 4 == 0) r.write(2, r.b, {I(t)});
        r.step(log);
    }
    // Ring: ticks 16..40.
    ASSERT_EQ(log.ring.front().tick, 16u);
    EXPECT_EQ(changes_after_tick(log, 40), std::vector<ScriptId>{});
    EXPECT_EQ(changes_after_tick(log, 38), (std::vector<ScriptId>{1, 2}));
    EXPECT_EQ(changes_after_tick(log, 39), (std::vector<ScriptId>{2}));
    // The query needs the ticks after the given one. For 15 these are 16 to 40, all in the ring;
    // for 14 tick 15 is needed too, which is gone, so there is no answer.
    EXPECT_EQ(changes_after_tick(log, 15), (std::vector<ScriptId>{1, 2}));
    EXPECT_FALSE(changes_after_tick(log, 14));
    // Here the given tick itself is included and must be in the ring, which rules out 15 and 41.
    // Tick 38 is listed although neither entity changed then.
    EXPECT_EQ(changed_since_tick(log, 38), (std::vector<std::uint32_t>{38, 39, 40}));
    EXPECT_FALSE(changed_since_tick(log, 15));
    EXPECT_FALSE(changed_since_tick(log, 41));

    // The views are temporaries, but the pointers lead to records owned by the log and stay usable
    // while it is not stepped.
    const ComponentRecord* at30 = TickView(log, 30).get(1);
    const ComponentRecord* at36 = TickView(log, 36).get(1);
    const ComponentRecord* one[] = {at30};
    EXPECT_EQ(changed_kinds_between(log, 1, one), std::vector<KindIndex>{});
    const ComponentRecord* two[] = {at30, at36};
    EXPECT_EQ(changed_kinds_between(log, 1, two), (std::vector<KindIndex>{r.a}));
    const ComponentRecord copy = *at30;
    // Records are recognised by address, so an equal copy has no place in the history and the
    // query gives no answer.
    const ComponentRecord* foreign[] = {&copy, at36};  // equal contents, not a stored version
    EXPECT_FALSE(changed_kinds_between(log, 1, foreign));
    EXPECT_FALSE(changed_kinds_between(log, 77, one));
}

// A session is held while its last full update is unacknowledged and younger than the window. At
// newest tick 100 a full update at 64 has used up its 36 ticks and releases the session, while one
// at 65 still holds it. An acknowledgement at or past the full update's tick releases it at once.
TEST(ReplicaLog, TickInWindow) {
    ReplicaLog log;
    log.window = 36;
    log.ring.push_back(TickRecord{{}, 100});
    struct Case {
        std::optional<std::uint32_t> ack;
        std::optional<std::uint32_t> last_full;
        bool held;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {90, std::nullopt, false},
        {90, 90, false},
        {95, 90, false},
        {std::nullopt, 90, true},
        {80, 90, true},
        {std::nullopt, 64, false},
        {std::nullopt, 65, true},
        {std::nullopt, 120, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tick_in_window(log, c.ack, c.last_full), c.held)
            << c.ack.value_or(0) << " " << c.last_full.value_or(0);
    }
}

TEST(ReplicaViews, VersionAtATick) {
    ReplicaLog log;
    // Entity 1's records are empty but not null, so it exists from tick 10 on. Entity 2's null
    // record at tick 20 means that it is gone from then.
    log.versions[1] = {
        EntityVersion{std::nullopt, std::make_shared<ComponentRecord>(), 10},
        EntityVersion{std::vector<KindIndex>{}, std::make_shared<ComponentRecord>(), 20}};
    log.versions[2] = {EntityVersion{std::nullopt, std::make_shared<ComponentRecord>(), 10},
                       EntityVersion{std::nullopt, nullptr, 20}};
    struct Case {
        std::uint32_t t;
        std::vector<ScriptId> ids;
        std::uint32_t tick_of_1;
    };
    // The newest version not after the asked tick applies: 19 still gives the one of tick 10, and
    // 20 gives its own. At 9 there is none, which the table writes as 0.
    for (const Case& c : {Case{9, {}, 0}, Case{15, {1, 2}, 10}, Case{19, {1, 2}, 10},
                          Case{20, {1}, 20}, Case{25, {1}, 20}}) {
        TickView view(log, c.t);
        EXPECT_EQ(view.ids(), c.ids) << c.t;
        EXPECT_EQ(view.has(2), c.t >= 10 && c.t < 20) << c.t;
        const EntityVersion* v = version_at(log, 1, c.t);
        EXPECT_EQ(v ? v->tick : 0, c.tick_of_1) << c.t;
        EXPECT_EQ(view.get(1), v ? v->record.get() : nullptr) << c.t;
    }
    std::map<ScriptId, ComponentRecord> empty;
    // A view over a plain map reports the tick it was given, as the map has none, and answers null
    // for an absent id.
    MapView map(empty, 3);
    EXPECT_TRUE(map.ids().empty());
    EXPECT_EQ(map.get(1), nullptr);
    EXPECT_EQ(map.tick(), 3u);
}

}  // namespace
}  // namespace morva::world
