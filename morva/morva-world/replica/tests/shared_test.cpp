// What the session writers share between sessions and ticks: the radius tables of one log
// generation, the kinds worked out per entity, and the update buffers written over again. No
// result of one session, tick or update may show in another.

#include <gtest/gtest.h>

#include <random>

#include "morva/morva-world/replica/update.h"
#include "morva/morva-world/tests/replica_world.h"

namespace morva::world {
namespace {

using namespace testing;

// The place writer reads the views on its own, without the tables a radius alone shares; with
// no Phase anywhere it lets everything through, so it must give the same update.
WorldUpdate unshared_update(const ReplicaWorld& r, const ReplicaLog& log, std::uint32_t acked,
                            const RelevanceRadius& radius) {
    return write_session_update_filtered(log, acked, 1, radius,
                                         PlaceFilter{9, radius.viewer, r.phase, r.player});
}

TEST(SharedRelevance, SessionsOfOneTickGetTheirOwnUpdates) {
    std::mt19937 rng(5);
    auto pick = [&](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
    };
    ReplicaWorld r;
    const float xs[] = {0, 4, 9, 10, 11, 16, 25, 40};
    for (ScriptId id = 1; id <= 12; ++id) {
        r.spawn_id(id);
        r.write(id, r.transform, {V(xs[pick(8)], 0, 0)});
        r.write(id, r.a, {I(0)});
    }
    ReplicaLog log = r.log();
    int compared = 0;
    int kinds_sent = 0;
    for (std::uint32_t tick = 1; tick <= 60; ++tick) {
        for (int op = 0; op < 4; ++op) {
            std::vector<ScriptId> live;
            for (const auto& [id, e] : r.world.script_ids) live.push_back(id);
            const ScriptId id = live[pick(std::uint32_t(live.size()))];
            switch (pick(6)) {
                case 0:
                    r.write(id, r.a, {I(pick(3))});
                    break;
                case 1:
                    r.spawn_id(r.world.next_id);
                    break;
                case 2:
                    if (id > 2) r.destroy(id);  // viewer 3 may go: its views thin nothing
                    break;
                default:
                    r.write(id, r.transform, {V(xs[pick(8)], 0, 0)});
                    break;
            }
        }
        r.step(log);
        const std::uint32_t newest = newest_tick(log);
        // Viewers and acknowledged ticks interleaved, as the room's sessions come.
        for (std::uint32_t lag : {2u, 0u, 5u, 1u, 8u, 3u}) {
            if (lag > newest) continue;
            for (ScriptId viewer : {1u, 3u, 2u}) {
                const RelevanceRadius radius{viewer, 10, 4, r.transform};
                const std::shared_ptr<const WorldUpdate> shared =
                    shared_session_update_filtered(log, newest - lag, 1, radius, std::nullopt);
                ASSERT_EQ(*shared, unshared_update(r, log, newest - lag, radius))
                    << "tick " << tick << " lag " << lag << " viewer " << viewer;
                ++compared;
                kinds_sent += int(shared->changed.size());
            }
        }
    }
    EXPECT_GT(compared, 900);
    EXPECT_GT(kinds_sent, 500);
}

TEST(SharedRelevance, ARecordingAtTheSameTickIsSeen) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.write(1, r.transform, {V(0, 0, 0)});
    r.spawn_id(2);
    r.write(2, r.transform, {V(5, 0, 0)});
    r.write(2, r.a, {I(1)});
    ReplicaLog log = r.log();
    for (int i = 0; i < 6; ++i) r.step(log);
    const std::uint32_t newest = newest_tick(log);
    const RelevanceRadius radius{1, 10, 4, r.transform};
    EXPECT_TRUE(
        shared_session_update_filtered(log, newest - 1, 1, radius, std::nullopt)->changed.empty());
    EXPECT_TRUE(shared_session_update(log, newest - 1, 1)->changed.empty());
    // A reset within the same tick joins the newest ring record: the tick, the ring and the
    // entity count stay the same, and only the recording tells the writers' tables are stale.
    r.write(2, r.a, {I(2)});
    reset_replica_log(log, write_snapshot(r.world));
    ASSERT_EQ(newest_tick(log), newest);
    const EntityPatch expected{2, {{r.a, ValueList{I(2)}}}};
    const auto radius_update =
        shared_session_update_filtered(log, newest - 1, 1, radius, std::nullopt);
    ASSERT_EQ(radius_update->changed.size(), 1u);
    EXPECT_EQ(radius_update->changed[0], expected);
    const auto plain_update = shared_session_update(log, newest - 1, 1);
    ASSERT_EQ(plain_update->changed.size(), 1u);
    EXPECT_EQ(plain_update->changed[0], expected);
}

// The first tick an update runs from counts only while nothing is acknowledged: sessions that
// acknowledged the same tick share one update whenever each joined, while sessions that
// acknowledged nothing share it only when they joined at the same tick.
TEST(SharedUpdates, TheFirstTickKeysOnlyUnacknowledgedSessions) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.write(1, r.transform, {V(0, 0, 0)});
    ReplicaLog log = r.log();
    for (int i = 0; i < 6; ++i) {
        r.write(1, r.transform, {V(float(i), 0, 0)});
        r.step(log);
    }
    const std::uint32_t newest = newest_tick(log);
    const auto acked = shared_session_update(log, newest - 1, newest - 3);
    EXPECT_EQ(shared_session_update(log, newest - 1, newest - 4), acked);
    EXPECT_EQ(shared_session_update(log, newest - 1, std::nullopt), acked);
    const auto unacked = shared_session_update(log, std::nullopt, newest - 3);
    EXPECT_EQ(shared_session_update(log, std::nullopt, newest - 3), unacked);
    EXPECT_NE(shared_session_update(log, std::nullopt, newest - 4), unacked);
}

// Writes `update` through the writer, as the session writers do.
void write_through(UpdateWriter& out, const WorldUpdate& update) {
    for (const EntityState& e : update.spawned) {
        ComponentRecord record;
        for (const ComponentState& c : e.components) record[c.kind] = c.values;
        out.spawned(e.id, record);
    }
    for (const EntityPatch& p : update.changed) {
        ComponentRecord record;
        std::vector<KindIndex> kinds;
        for (const ComponentPatch& c : p.changes) {
            kinds.push_back(c.kind);
            if (c.values) record[c.kind] = *c.values;
        }
        out.changed(p.id, kinds, record);
    }
    for (ScriptId id : update.destroyed) out.destroyed(id);
}

TEST(UpdateBuffers, ARewrittenBufferHoldsOnlyTheNewUpdate) {
    const WorldUpdate updates[] = {
        // Long lists, components with values and without.
        {7,
         false,
         {{1, {{0, {I(1), S("long text that lives on the heap")}}, {3, {V(1, 2, 3)}}}},
          {2, {{0, {I(2)}}}},
          {4, {}}},
         {{5, {{0, ValueList{I(5), I(6)}}, {2, std::nullopt}}},
          {6, {{1, std::nullopt}}},
          {8, {{0, ValueList{S("x")}}, {1, ValueList{}}, {3, ValueList{V(0, 0, 1)}}}}},
         {9, 10}},
        // Short lists; a kind without values where the long one had values, and the reverse.
        {8, false, {{3, {{1, {B(true)}}}}}, {{5, {{0, std::nullopt}, {2, ValueList{I(0)}}}}}, {}},
        // A full update.
        {9, true, {{1, {{0, {I(1)}}}}, {2, {}}, {3, {{3, {V(4, 5, 6)}}}}}, {}, {}},
        // Nothing.
        {10, false, {}, {}, {}},
    };
    for (std::size_t before = 0; before < std::size(updates); ++before) {
        for (std::size_t after = 0; after < std::size(updates); ++after) {
            UpdateBuffer buffer;
            UpdateWriter first(buffer, updates[before].tick, updates[before].full);
            write_through(first, updates[before]);
            ASSERT_EQ(first.finish(), updates[before]) << before;
            UpdateWriter second(buffer, updates[after].tick, updates[after].full);
            write_through(second, updates[after]);
            EXPECT_EQ(second.finish(), updates[after]) << before << " then " << after;
        }
    }
}

TEST(UpdateBuffers, ABufferServesAgainOnlyOnceDropped) {
    std::shared_ptr<UpdatePool> pool;
    std::shared_ptr<UpdateBuffer> a = take_buffer(pool);
    UpdateBuffer* const a_at = a.get();
    std::shared_ptr<const WorldUpdate> held = share_update(std::move(a));
    std::shared_ptr<UpdateBuffer> b = take_buffer(pool);
    EXPECT_NE(b.get(), a_at);
    held.reset();
    std::shared_ptr<UpdateBuffer> c = take_buffer(pool);
    EXPECT_EQ(c.get(), a_at);
    // A buffer dropped after its pool is gone is simply freed.
    pool.reset();
    b.reset();
    c.reset();
}

}  // namespace
}  // namespace morva::world
