// Session updates: the writers' edge cases, the place rule and refresh ticks, and the property
// that an update brings every state a session may hold to the newest state.

#include "morva/morva-world/replica/update.h"

#include <gtest/gtest.h>

#include <random>

#include "morva/morva-world/replica/session.h"
#include "morva/morva-world/tests/replica_world.h"

namespace morva::world {
namespace {

using namespace testing;
using State = std::map<ScriptId, ComponentRecord>;

std::vector<ScriptId> spawned_ids(const WorldUpdate& u) {
    std::vector<ScriptId> out;
    for (const EntityState& e : u.spawned) out.push_back(e.id);
    return out;
}

// Applies an update to a client state as the mirror world does; a patch of an entity the state
// lacks is a fault of the writer.
std::optional<State> apply(const WorldUpdate& u, State state) {
    if (u.full) state.clear();
    for (const EntityState& e : u.spawned) {
        ComponentRecord record;
        for (const ComponentState& c : e.components) record[c.kind] = c.values;
        state[e.id] = std::move(record);
    }
    for (const EntityPatch& p : u.changed) {
        auto it = state.find(p.id);
        if (it == state.end() || p.changes.empty()) return std::nullopt;
        for (const ComponentPatch& c : p.changes) {
            if (c.values) {
                it->second[c.kind] = *c.values;
            } else {
                it->second.erase(c.kind);
            }
        }
    }
    for (ScriptId id : u.destroyed) state.erase(id);
    return state;
}

State view_state(const ReplicaView& view) {
    State out;
    for (ScriptId id : view.ids()) {
        if (const ComponentRecord* r = view.get(id)) out[id] = *r;
    }
    return out;
}

bool same(const State& a, const State& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [id, record] : a) {
        auto it = b.find(id);
        if (it == b.end() || !schema::component_values_equal(record, it->second)) return false;
    }
    return true;
}

TEST(SessionUpdate, WriterEdgeCases) {
    ReplicaWorld r;
    r.spawn_id(1);
    r.spawn_id(2);
    r.write(1, r.a, {I(1)});
    r.write(1, r.b, {I(1)});
    ReplicaLog log = r.log();
    r.step(log);  // tick 1

    WorldUpdate fresh = write_session_update(log, std::nullopt, std::nullopt);
    EXPECT_EQ(fresh, (WorldUpdate{1, false, {}, {}, {}}));

    r.spawn_id(3);
    r.destroy(2);
    r.step(log);  // tick 2
    fresh = write_session_update(log, std::nullopt, std::nullopt);
    EXPECT_EQ(spawned_ids(fresh), (std::vector<ScriptId>{3}));
    EXPECT_EQ(fresh.destroyed, (std::vector<ScriptId>{2}));
    EXPECT_TRUE(fresh.changed.empty());

    EXPECT_EQ(write_session_update(log, 2, 1), (WorldUpdate{2, false, {}, {}, {}}));

    // Lost one component, changed another: one patch, two component patches in kind order.
    r.remove(1, r.b);
    r.write(1, r.a, {I(2)});
    r.step(log);  // tick 3
    WorldUpdate u = write_session_update(log, 2, 1);
    ASSERT_EQ(u.changed.size(), 1u);
    EXPECT_EQ(u.changed[0], (EntityPatch{1, {{r.a, ValueList{I(2)}}, {r.b, std::nullopt}}}));

    // Changed and changed back: sent while a state the client may hold has the other value,
    // with that kind only.
    r.write(1, r.a, {I(9)});
    r.step(log);  // tick 4
    r.write(1, r.a, {I(2)});
    r.step(log);  // tick 5
    EXPECT_TRUE(write_session_update(log, 5, 1).changed.empty());
    u = write_session_update(log, 3, 1);
    ASSERT_EQ(u.changed.size(), 1u);
    EXPECT_EQ(u.changed[0], (EntityPatch{1, {{r.a, ValueList{I(2)}}}}));

    // Created and destroyed after the acknowledged tick: destroyed only when a state the client
    // may hold had it.
    r.spawn_id(8);
    r.step(log);  // tick 6
    r.destroy(8);
    r.spawn_id(9);
    r.step(log);  // tick 7
    r.destroy(9);
    r.spawn_id(10);  // made and destroyed within one tick: no state ever had it
    r.destroy(10);
    r.step(log);  // tick 8
    EXPECT_EQ(write_session_update(log, 5, 1).destroyed, (std::vector<ScriptId>{8, 9}));
    EXPECT_EQ(write_session_update(log, 7, 1).destroyed, (std::vector<ScriptId>{9}));
    EXPECT_EQ(write_session_update(log, 8, 1).destroyed, std::vector<ScriptId>{});

    // First tick but nothing acknowledged: an entity made after the first tick is spawned.
    EXPECT_EQ(spawned_ids(write_session_update(log, std::nullopt, 2)), (std::vector<ScriptId>{3}));

    // An acknowledged tick older than the ring (or never recorded): a full update.
    for (int i = 0; i < 30; ++i) r.step(log);
    WorldUpdate full = write_session_update(log, 2, 1);
    EXPECT_TRUE(full.full);
    EXPECT_EQ(spawned_ids(full), (std::vector<ScriptId>{1, 3}));
    EXPECT_TRUE(full.changed.empty() && full.destroyed.empty());
    EXPECT_TRUE(write_session_update(log, 0xFFFFFFFFu, std::nullopt).full);
}

TEST(SessionUpdate, PlaceRule) {
    const PlaceFilter filter{7, 1, 0, 1};  // player key 7, character 1, Phase 0, Player 1
    auto record = [](std::optional<std::tuple<const char*, int, int>> place, bool player) {
        ComponentRecord r;
        if (place) {
            auto [name, owner, stage] = *place;
            r[0] = {S(name), I(owner), I(stage)};
        }
        if (player) r[1] = {I(1)};
        return r;
    };
    using P = std::tuple<const char*, int, int>;
    struct Case {
        std::optional<RecordedPlace> viewer;
        ScriptId id;
        ComponentRecord entity;
        PlaceVisibility expected;
    };
    const RecordedPlace a02{"A", 0, 2};
    const RecordedPlace a72{"A", 7, 2};
    const Case cases[] = {
        {a02, 5, record(P{"A", 0, 2}, false), PlaceVisibility::relevant},
        {a02, 5, record(P{"A", 0, 3}, false), PlaceVisibility::left_out},
        {a02, 5, record(std::nullopt, false), PlaceVisibility::relevant},
        {a02, 5, record(P{"B", 0, 0}, true), PlaceVisibility::player_only},
        {a02, 1, record(P{"B", 0, 0}, false), PlaceVisibility::relevant},  // the viewer
        {a02, 5, record(P{"A", 7, 9}, false), PlaceVisibility::relevant},  // owned by the player
        {a02, 5, record(P{"A", 8, 2}, false), PlaceVisibility::left_out},
        {a72, 5, record(P{"A", 7, 2}, false), PlaceVisibility::relevant},
        {a72, 5, record(P{"A", 7, 3}, false), PlaceVisibility::left_out},
        {a72, 5, record(P{"A", 0, 2}, false), PlaceVisibility::relevant},
        {std::nullopt, 5, record(P{"A", 7, 0}, false), PlaceVisibility::relevant},
        {std::nullopt, 5, record(P{"A", 8, 0}, false), PlaceVisibility::left_out},
        {std::nullopt, 5, record(std::nullopt, true), PlaceVisibility::relevant},
    };
    int n = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(same_place_filter(filter, c.viewer, c.id, c.entity), c.expected) << n++;
    }
    // A Phase of another shape is no place.
    ComponentRecord odd{{0, {I(1), I(0), I(0)}}};
    EXPECT_FALSE(recorded_place(odd, 0));
}

TEST(SessionUpdate, RefreshTicks) {
    // Viewer 1 at the origin; entity id at distance 20 changes every tick; radius 10.
    struct Case {
        std::uint32_t refresh;
        ScriptId id;
        std::uint32_t t;
        std::uint32_t shown;  // the tick whose value the view shows
    };
    const Case cases[] = {
        {5, 7, 103, 103}, {5, 8, 103, 102}, {0, 8, 103, 103},
        {1, 8, 103, 103}, {5, 9, 22, 21},   {6, 12, 100, 96},
    };
    for (const Case& c : cases) {
        ReplicaWorld r;
        r.spawn_id(1);
        r.write(1, r.transform, {V(0, 0, 0)});
        r.spawn_id(c.id);
        ReplicaLog log = r.log();
        log.window = 200;
        for (std::uint32_t t = 1; t <= c.t; ++t) {
            r.write(c.id, r.transform, {V(20, 0, 0), I(t)});
            r.step(log);
        }
        const RelevanceRadius radius{1, 10, c.refresh, r.transform};
        RelevanceView view(log, c.t, radius, std::nullopt);
        EXPECT_EQ(*view.get(c.id)->at(r.transform)[1].as_int(), c.shown) << c.id << " " << c.t;
        EXPECT_EQ(*view.get(1)->at(r.transform)[0].as_vec3(), (schema::Vec3{0, 0, 0}));
    }
    // A refresh tick the ring no longer holds shows the latest record: T = 2, id 9, period 5
    // gives W = 1, and the ring starts at tick 2.
    ReplicaWorld r;
    r.spawn_id(1);
    r.write(1, r.transform, {V(0, 0, 0)});
    r.spawn_id(9);
    ReplicaLog log = r.log();
    log.window = 0;
    for (std::uint32_t t = 1; t <= 2; ++t) {
        r.write(9, r.transform, {V(20, 0, 0), I(t)});
        r.step(log);
    }
    ASSERT_EQ(log.ring.front().tick, 2u);
    RelevanceView view(log, 2, RelevanceRadius{1, 10, 5, r.transform}, std::nullopt);
    EXPECT_EQ(*view.get(9)->at(r.transform)[1].as_int(), 2);
    // At exactly the radius an entity is near; without a viewer position nobody is thinned.
    r.write(9, r.transform, {V(10, 0, 0), I(3)});
    r.step(log);
    EXPECT_EQ(*RelevanceView(log, 3, RelevanceRadius{1, 10, 5, r.transform}, std::nullopt)
                   .get(9)
                   ->at(r.transform)[1]
                   .as_int(),
              3);
}

// A session as the room keeps it, with every state its client may hold.
struct Session {
    std::optional<std::uint32_t> acknowledged;
    std::optional<std::uint32_t> first;
    std::optional<std::uint32_t> last_full;
    /// The states after each update sent, by tick, in sending order.
    std::vector<std::pair<std::uint32_t, State>> sent;
    /// Ticks acknowledged after this many more server ticks.
    std::uint32_t latency = 0;
    bool stalled = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending;  // (due tick, acked tick)
};

// Random ticks of spawns, writes (some of the same value), adds and removes, disables and
// destroys; every tick every session not held back gets an update, which must bring every
// state its client may hold to the view of the newest tick.
struct Counts {
    int full = 0;
    int delta = 0;
};

// Plain updates; a radius alone, each session watching its own character; a radius and places.
enum class Limits { none, radius, radius_and_place };

void run_property(std::uint32_t seed, Limits limits, Counts& counts) {
    const bool limited = limits != Limits::none;
    std::mt19937 rng(seed);
    auto pick = [&](std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng);
    };
    ReplicaWorld r;
    r.spawn_id(1);  // the viewer's character
    r.write(1, r.transform, {V(0, 0, 0)});
    r.write(1, r.phase, {S("a"), I(0), I(0)});
    r.write(1, r.player, {I(1)});
    for (ScriptId id = 2; id <= 8; ++id) {
        r.spawn_id(id);
        r.write(id, r.a, {I(pick(3))});
    }
    ReplicaLog log = r.log();
    const State base = log.base.entities;
    const std::optional<RelevanceRadius> radius =
        limited ? std::optional<RelevanceRadius>(RelevanceRadius{1, 10, 4, r.transform})
                : std::nullopt;
    const std::optional<PlaceFilter> place =
        limits == Limits::radius_and_place
            ? std::optional<PlaceFilter>(PlaceFilter{1, 1, r.phase, r.player})
            : std::nullopt;
    std::vector<Session> sessions(5);
    // With a radius alone, sessions 1 to 4 watch entities 2 to 5, which may lose their
    // Transform, be disabled or be destroyed: their views then thin nothing.
    std::vector<std::optional<RelevanceRadius>> radii(sessions.size(), radius);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        sessions[i].latency = std::uint32_t(i);
        if (limits == Limits::radius) radii[i]->viewer = ScriptId(1 + i);
    }
    const KindIndex kinds[] = {r.a, r.b, r.hidden, r.transform, r.phase, r.player};
    auto random_values = [&](KindIndex kind) -> ValueList {
        if (kind == r.transform) {
            const float xs[] = {0, 5, 10, 15, 30};
            return {V(xs[pick(5)], 0, 0)};
        }
        if (kind == r.phase) return {S(pick(2) ? "a" : "b"), I(pick(3)), I(pick(2))};
        return {I(pick(3))};
    };
    for (std::uint32_t tick = 1; tick <= 160; ++tick) {
        const std::uint32_t ops = pick(6);
        for (std::uint32_t op = 0; op < ops; ++op) {
            std::vector<ScriptId> live;
            for (auto& [id, e] : r.world.script_ids) live.push_back(id);
            const ScriptId id = live[pick(std::uint32_t(live.size()))];
            const KindIndex kind = kinds[pick(6)];
            switch (pick(8)) {
                case 0:
                    r.spawn_id(r.world.next_id);
                    break;
                case 1:
                case 2:
                    r.write(id, kind, random_values(kind));
                    break;
                case 3:
                    if (auto held = get_component(r.world, id, kind)) r.write(id, kind, *held);
                    break;
                case 4:
                    r.remove(id, kind);
                    break;
                case 5:
                    if (id != 1) r.disable(id, !is_disabled(r.world, id));
                    break;
                case 6:
                    if (id != 1) r.destroy(id);
                    break;
                default:
                    if (id == 1) r.write(1, r.transform, random_values(r.transform));
                    break;
            }
        }
        r.step(log);
        const std::uint32_t newest = newest_tick(log);
        auto expected_for = [&](std::size_t si) {
            return limited ? view_state(RelevanceView(log, newest, radii[si], place))
                           : view_state(TickView(log, newest));
        };
        if (!limited) {
            ASSERT_TRUE(same(expected_for(0), write_snapshot(r.world).entities)) << tick;
        }
        // The table the sessions of a tick share answers as the view that reads the log.
        for (const TickRecord& at : limited ? log.ring : std::deque<TickRecord>{}) {
            const RelevanceView read(log, at.tick, radius, place);
            const RelevanceView shared(log, at.tick, radius, place,
                                       relevance_tick(log, at.tick, radius));
            ASSERT_EQ(read.ids(), shared.ids()) << "seed " << seed << " tick " << at.tick;
            ASSERT_TRUE(same(view_state(read), view_state(shared)))
                << "seed " << seed << " tick " << at.tick;
            for (ScriptId id = 0; id <= r.world.next_id; ++id) {
                ASSERT_EQ(read.has(id), shared.has(id)) << "seed " << seed << " id " << id;
            }
        }
        for (std::size_t si = 0; si < sessions.size(); ++si) {
            Session& s = sessions[si];
            // Acknowledgements arrive after the session's latency; a stalled session sends none
            // for a while.
            if (pick(40) == 0) s.stalled = !s.stalled;
            std::erase_if(s.pending, [&](const auto& p) {
                if (p.first > tick) return false;
                if (!s.acknowledged || p.second > *s.acknowledged) s.acknowledged = p.second;
                return true;
            });
            if (tick_in_window(log, s.acknowledged, s.last_full)) continue;
            // As the room asks: updates written over pooled buffers that earlier sessions of
            // this and earlier ticks dropped.
            const std::shared_ptr<const WorldUpdate> written =
                limited
                    ? shared_session_update_filtered(log, s.acknowledged, s.first, radii[si], place)
                    : shared_session_update(log, s.acknowledged, s.first);
            const WorldUpdate& u = *written;
            const State expected = expected_for(si);
            ASSERT_EQ(u.tick, newest);
            ++(u.full ? counts.full : counts.delta);
            // Every state the client may hold: the base while nothing is acknowledged, and
            // every state sent from the acknowledged one on.
            std::vector<const State*> holds;
            if (!s.acknowledged) holds.push_back(&base);
            for (const auto& [t, state] : s.sent) {
                if (!s.acknowledged || t >= *s.acknowledged) holds.push_back(&state);
            }
            for (const State* held : holds) {
                auto after = apply(u, *held);
                ASSERT_TRUE(after) << "seed " << seed << " tick " << tick << " session " << si;
                ASSERT_TRUE(same(*after, expected))
                    << "seed " << seed << " tick " << tick << " session " << si
                    << (u.full ? " full" : " delta");
            }
            s.sent.emplace_back(u.tick, *apply(u, s.sent.empty() ? base : s.sent.back().second));
            if (!s.first) s.first = u.tick;
            if (u.full) s.last_full = u.tick;
            if (!s.stalled) s.pending.emplace_back(tick + s.latency, u.tick);
            if (s.sent.size() > 64) s.sent.erase(s.sent.begin());
        }
    }
}

TEST(SessionUpdate, EveryHeldStateReachesTheNewestState) {
    for (Limits limits : {Limits::none, Limits::radius, Limits::radius_and_place}) {
        Counts counts;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            run_property(seed, limits, counts);
            if (HasFatalFailure()) return;
        }
        // Both kinds of update were exercised.
        EXPECT_GT(counts.full, 10) << int(limits);
        EXPECT_GT(counts.delta, 1000) << int(limits);
    }
}

TEST(SessionUpdate, AcknowledgementsOnlyOfTicksSent) {
    ReplicaSessionTicks ticks;
    acknowledge_tick(ticks, 5);  // nothing sent yet
    EXPECT_FALSE(ticks.acknowledged);
    note_update_sent(ticks, WorldUpdate{10, true, {}, {}, {}});
    note_update_sent(ticks, WorldUpdate{11, false, {}, {}, {}});
    EXPECT_EQ(ticks.first, 10u);
    EXPECT_EQ(ticks.last_full, 10u);
    struct Case {
        std::uint32_t ack;
        std::optional<std::uint32_t> stored;
    };
    // A future tick would let a client skip the hold-back and claim states it never had.
    // A tick before the first update names a state the client never had.
    for (Case c : {Case{12, std::nullopt}, Case{0xFFFFFFFFu, std::nullopt}, Case{9, std::nullopt},
                   Case{10, 10}, Case{11, 11}, Case{10, 11}}) {
        acknowledge_tick(ticks, c.ack);
        EXPECT_EQ(ticks.acknowledged, c.stored) << c.ack;
    }
    ReplicaLog log;
    log.window = 24;
    log.ring.push_back(TickRecord{{}, 11});
    ReplicaSessionTicks held;
    note_update_sent(held, WorldUpdate{11, true, {}, {}, {}});
    acknowledge_tick(held, 40);
    EXPECT_TRUE(tick_in_window(log, held.acknowledged, held.last_full));
}

}  // namespace
}  // namespace morva::world
