/*
 * Exercises World through its public interface: entity handles, typed and run-time pools, change
 * ticks, resources, queries, queued commands and per-entity stamps. Each test builds its own
 * World, so tests share no component or tick state. The checks on changes mostly follow one
 * pattern: save change_tick(), call advance_tick(), act, then ask a `_since` question. The advance
 * matters because those questions compare with a strict greater-than, so a write made in the same
 * tick as the saved one would not show.
 */
#include "lib/ecs/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ecs/commands.h"

namespace ecs {
namespace {

// The defaulted equality is required, not a convenience: write_if_different compares the held
// value with the new one through it.
struct Pos {
    float x = 0, y = 0;
    bool operator==(const Pos&) const = default;
};
struct Vel {
    float x = 0, y = 0;
};
struct Name {
    std::string text;
};
// Never inserted or registered in any World here, so a query for it takes the path where a listed
// type has no pool at all.
struct Marker {};

TEST(EcsEntities, GenerationsMakeStaleHandlesDead) {
    World w;
    Entity a = w.spawn();
    EXPECT_TRUE(w.alive(a));
    EXPECT_TRUE(w.despawn(a));
    EXPECT_FALSE(w.alive(a));
    // The second despawn stops at the alive check, before any pool or stamp is touched.
    EXPECT_FALSE(w.despawn(a));
    Entity b = w.spawn();  // reuses the slot with a new generation
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_FALSE(w.alive(a));
    EXPECT_TRUE(w.alive(b));
    EXPECT_EQ(w.entity_count(), 1u);
    EXPECT_FALSE(w.alive(Entity{}));  // a default handle is never live
}

TEST(EcsEntities, StaleHandleSeesNoComponentsOfNewOccupant) {
    World w;
    Entity a = w.spawn();
    w.insert(a, Pos{1, 2});
    w.despawn(a);
    Entity b = w.spawn();
    w.insert(b, Pos{3, 4});
    // World::get makes no alive check, so the null has to come from the pool's own lookup: `a` and
    // `b` share an index and differ only in generation.
    EXPECT_EQ(w.get<Pos>(a), nullptr);
    EXPECT_FALSE(w.insert(a, Pos{9, 9}));  // dead handle stores nothing
    EXPECT_EQ(w.get<Pos>(b)->x, 3);
}

TEST(EcsComponents, InsertReplacesReadWriteRemove) {
    World w;
    Entity e = w.spawn();
    EXPECT_FALSE(w.has<Pos>(e));
    w.insert(e, Pos{1, 2});
    w.insert(e, Pos{5, 6});
    EXPECT_EQ(*w.get<Pos>(e), (Pos{5, 6}));
    w.get_mut<Pos>(e)->x = 7;
    EXPECT_EQ(w.get<Pos>(e)->x, 7);
    // take default-constructs a T and lets the pool move the component into it, so a type used
    // with take needs a default constructor.
    auto taken = w.take<Pos>(e);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->x, 7);
    EXPECT_FALSE(w.has<Pos>(e));
    // The Pos pool still exists here but no longer holds `e`; remove returns false for that just
    // as it does for a type with no pool.
    EXPECT_FALSE(w.remove<Pos>(e));
    w.insert(e, Name{"n"});
    EXPECT_TRUE(w.remove<Name>(e));
    EXPECT_EQ(w.get<Name>(e), nullptr);
}

TEST(EcsComponents, TypeIdsArePerWorldAndLookupRegistersNothing) {
    World a;
    World b;
    EXPECT_FALSE(a.component_id<Pos>());
    EXPECT_EQ(a.component_type_count(), 0u);
    a.register_component<Pos>();
    a.register_component<Vel>();
    b.register_component<Vel>();
    b.register_component<Pos>();
    // A type's number is the pool count at the moment it is registered, so the opposite order in
    // `b` gives Vel 0 and Pos 1.
    EXPECT_EQ(*a.component_id<Pos>(), 0u);
    EXPECT_EQ(*b.component_id<Pos>(), 1u);
    EXPECT_EQ(*b.component_id<Vel>(), 0u);
}

TEST(EcsComponents, RemovalKeepsOtherHoldersIntact) {
    World w;
    std::vector<Entity> es;
    for (int i = 0; i < 5; ++i) {
        es.push_back(w.spawn());
        w.insert(es.back(), Pos{float(i), 0});
    }
    const auto holders = w.pool<Pos>()->holders_version();
    w.remove<Pos>(es[1]);
    w.despawn(es[3]);
    // Two holders left the pool, one through remove and one through despawn, and each departure
    // raises the version by one.
    EXPECT_EQ(w.pool<Pos>()->holders_version(), holders + 2);
    EXPECT_EQ(w.get<Pos>(es[0])->x, 0);
    EXPECT_EQ(w.get<Pos>(es[2])->x, 2);
    EXPECT_EQ(w.get<Pos>(es[4])->x, 4);
    EXPECT_EQ(w.pool<Pos>()->size(), 3u);
}

TEST(EcsComponents, RunTimePoolsAreApartFromTheTypeAndClearedByDespawn) {
    World w;
    const ComponentId typed = w.register_component<Pos>();
    // add_pool takes the next number without entering the type in the type-to-number map, so the
    // three Pos pools are 0, 1 and 2 and only the first is reachable by type.
    const ComponentId first = w.add_pool<Pos>();
    const ComponentId second = w.add_pool<Pos>();
    EXPECT_NE(first, typed);
    EXPECT_NE(first, second);
    Entity a = w.spawn();
    Entity b = w.spawn();
    // Writing to a pool directly bypasses World::insert with its alive and query checks, and the
    // caller has to supply the tick.
    w.pool_at<Pos>(first)->put(a, Pos{1, 0}, w.change_tick());
    w.pool_at<Pos>(second)->put(a, Pos{2, 0}, w.change_tick());
    w.pool_at<Pos>(second)->put(b, Pos{3, 0}, w.change_tick());
    EXPECT_EQ(w.pool_at<Pos>(first)->find(a)->x, 1);
    EXPECT_EQ(w.pool_at<Pos>(second)->find(a)->x, 2);
    EXPECT_FALSE(w.has<Pos>(a));                // the typed pool is another pool
    EXPECT_EQ(w.pool_at<Vel>(first), nullptr);  // another value type
    EXPECT_EQ(w.pool_at<Pos>(99), nullptr);     // no such pool
    EXPECT_EQ(w.pool_at<Pos>(typed), w.pool<Pos>());
    // despawn walks the list of pools rather than the type map, which is how it reaches pools that
    // have no type entry.
    w.despawn(a);
    EXPECT_EQ(w.pool_at<Pos>(first)->size(), 0u);
    EXPECT_EQ(w.pool_at<Pos>(second)->entities().size(), 1u);
    EXPECT_EQ(w.pool_at<Pos>(second)->find(b)->x, 3);
}

TEST(EcsChangeTicks, WritesMarkAndUnchangedWritesDoNot) {
    World w;
    Entity e = w.spawn();
    w.insert(e, Pos{1, 1});
    Tick t0 = w.change_tick();
    // The tick starts at 1, so t0 is 1 and the insert was stamped 1: later than 0 here, but not
    // later than t0 in the check after the advance.
    EXPECT_TRUE(w.added_since<Pos>(e, t0 - 1));
    w.advance_tick();
    EXPECT_FALSE(w.changed_since<Pos>(e, t0));

    (void)w.get<Pos>(e);  // a read
    w.get_mut_untracked<Pos>(e)->y = 3;
    EXPECT_FALSE(w.changed_since<Pos>(e, t0));
    EXPECT_TRUE(w.mark_changed<Pos>(e));
    EXPECT_TRUE(w.changed_since<Pos>(e, t0));

    Tick t1 = w.change_tick();  // what a reader saw before the next tick
    w.advance_tick();
    // The held value is {1, 3}: x from the insert, y from the untracked write. The equal write
    // returns before insert is called, so no tick moves.
    EXPECT_FALSE(w.write_if_different(e, Pos{1, 3}));
    EXPECT_FALSE(w.changed_since<Pos>(e, t1));
    EXPECT_TRUE(w.write_if_different(e, Pos{2, 3}));
    EXPECT_TRUE(w.changed_since<Pos>(e, t1));
    EXPECT_FALSE(w.added_since<Pos>(e, t1));  // a replacement keeps its added tick

    Tick t2 = w.change_tick();
    w.advance_tick();
    // Asking for the pointer is enough to stamp the component, even though nothing is written
    // through it.
    w.get_mut<Pos>(e);
    EXPECT_TRUE(w.changed_since<Pos>(e, t2));
}

TEST(EcsResources, InsertGetOrCreateTakeAndPutBack) {
    World w;
    EXPECT_EQ(w.resource<Name>(), nullptr);
    w.resource_or_insert<Name>().text = "a";
    EXPECT_EQ(w.resource<Name>()->text, "a");
    w.insert_resource(Name{"b"});
    EXPECT_EQ(w.resource<Name>()->text, "b");
    auto taken = w.take_resource<Name>();
    ASSERT_TRUE(taken);
    EXPECT_FALSE(w.has_resource<Name>());
    taken->text += "c";
    // take_resource erased the slot, so this makes a new one stamped with the current tick. That
    // tick equals `t` below, hence no change is reported until resource_mut runs a tick later.
    w.insert_resource(std::move(*taken));
    EXPECT_EQ(w.resource<Name>()->text, "bc");
    Tick t = w.change_tick();
    w.advance_tick();
    EXPECT_FALSE(w.resource_changed_since<Name>(t));
    w.resource_mut<Name>()->text = "d";
    EXPECT_TRUE(w.resource_changed_since<Name>(t));
}

TEST(EcsQueries, VisitsHoldersOfEveryTypeDeterministically) {
    auto build = [] {
        World w;
        std::vector<Entity> es;
        for (int i = 0; i < 6; ++i) {
            Entity e = w.spawn();
            es.push_back(e);
            w.insert(e, Pos{float(i), 0});
            if (i % 2 == 0) w.insert(e, Vel{1, 1});
        }
        w.remove<Pos>(es[2]);
        w.insert(es[2], Pos{2, 0});
        return w;
    };
    World a = build();
    World b = build();
    std::vector<float> seen_a, seen_b;
    // Vel has 3 holders against 6 for Pos, so its pool drives the visit. The order is storage
    // order, which is why the two equally built worlds are compared directly and the values are
    // sorted before being checked against a fixed list.
    a.for_each<Pos, Vel>([&](Entity, const Pos& p, const Vel&) { seen_a.push_back(p.x); });
    b.for_each<Pos, Vel>([&](Entity, const Pos& p, const Vel&) { seen_b.push_back(p.x); });
    EXPECT_EQ(seen_a.size(), 3u);
    EXPECT_EQ(seen_a, seen_b);
    std::vector<float> sorted = seen_a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<float>{0, 2, 4}));
    EXPECT_TRUE(a.entities_with<Marker>().empty());
}

TEST(EcsQueries, MutableAccessStampsOnlyWrittenTypes) {
    World w;
    Entity e = w.spawn();
    w.insert(e, Pos{});
    w.insert(e, Vel{2, 0});
    Tick t = w.change_tick();
    w.advance_tick();
    // The type list decides what is stamped, not the callback's parameters: Pos without const is
    // marked changed for each visited entity, while const Vel keeps its old tick.
    w.for_each<Pos, const Vel>([](Entity, Pos& p, const Vel& v) { p.x += v.x; });
    EXPECT_EQ(w.get<Pos>(e)->x, 2);
    EXPECT_TRUE(w.changed_since<Pos>(e, t));
    EXPECT_FALSE(w.changed_since<Vel>(e, t));
}

TEST(EcsQueries, AnyPoolMayDriveTheQuery) {
    // Each of the three types is in turn the rarest; the answer never depends on which.
    for (int rare = 0; rare < 3; ++rare) {
        World w;
        std::vector<Entity> all;
        for (int i = 0; i < 9; ++i) {
            Entity e = w.spawn();
            all.push_back(e);
            bool few = i % 3 == 0;  // entities 0, 3, 6
            // The rare type goes only to entities 0, 3 and 6, giving its pool 3 holders against 9
            // in the others, so each round a different position in the type list drives the query.
            if (rare != 0 || few) w.insert(e, Pos{float(i), 0});
            if (rare != 1 || few) w.insert(e, Vel{1, 0});
            if (rare != 2 || few) w.insert(e, Name{std::to_string(i)});
        }
        Tick seen = w.change_tick();
        w.advance_tick();
        std::vector<std::string> names;
        w.for_each<const Pos, Vel, const Name>([&](Entity, const Pos& p, Vel& v, const Name& n) {
            v.x = p.x;
            names.push_back(n.text);
        });
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"0", "3", "6"})) << rare;
        EXPECT_TRUE(w.changed_since<Vel>(all[3], seen)) << rare;
        EXPECT_EQ(w.get<Vel>(all[6])->x, 6) << rare;
        EXPECT_FALSE(w.changed_since<Pos>(all[3], seen)) << rare;
    }
}

TEST(EcsCommands, DeferredChangesApplyInOrder) {
    World w;
    Entity a = w.spawn();
    w.insert(a, Pos{1, 0});
    Commands cmd(w);
    Entity made = Entity{};
    w.for_each<Pos>([&](Entity e, Pos&) {
        cmd.remove<Pos>(e);
        made = cmd.spawn();
        cmd.insert(made, Name{"new"});
        cmd.insert(e, Vel{});
    });
    // The spawn took effect at once, so `made` is a usable handle for later commands, while its
    // Name waits in the queue. The size of 3 counts the remove and the two inserts.
    EXPECT_TRUE(w.alive(made));
    EXPECT_FALSE(w.has<Name>(made));
    EXPECT_EQ(cmd.size(), 3u);
    cmd.insert_resource(Name{"r"});
    // Queued after the insert of Name on the same entity, so in order the component is added first
    // and then goes with the entity.
    cmd.despawn(made);
    cmd.apply();
    EXPECT_EQ(cmd.size(), 0u);
    EXPECT_FALSE(w.has<Pos>(a));
    EXPECT_TRUE(w.has<Vel>(a));
    EXPECT_FALSE(w.alive(made));
    EXPECT_EQ(w.resource<Name>()->text, "r");
}

TEST(EcsQueriesDeathTest, StructuralChangeInsideQueryStops) {
    World w;
    Entity e = w.spawn();
    w.insert(e, Pos{});
    // EXPECT_DEATH runs its statement in a child process, so the abort leaves this `w` unchanged
    // and the next check still finds `e` holding Pos. The text matched is part of what
    // detail::misuse prints to stderr.
    EXPECT_DEATH(w.for_each<Pos>([&](Entity x, Pos&) { w.remove<Pos>(x); }), "inside a query");
    EXPECT_DEATH(w.for_each<Pos>([&](Entity x, Pos&) { w.insert(x, Vel{}); }), "inside a query");
}

TEST(EcsIdentity, WorldsHaveDistinctIdsKeptByAMove) {
    World a;
    World b;
    EXPECT_NE(a.id(), 0u);
    EXPECT_NE(a.id(), b.id());
    const auto id = a.id();
    World moved = std::move(a);
    EXPECT_EQ(moved.id(), id);
}

// Each step changes the entity in one way; the table says whether its component set and its
// change stamp moved. Every step runs one tick after the previous one.
TEST(EcsEntityStamps, EveryWritePathMovesTheStamp) {
    struct Step {
        const char* what;
        // A plain function pointer suffices because no step captures anything; a step can use only
        // the world and entity it is given.
        void (*run)(World&, Entity);
        bool structure_moves;
        bool stamp_moves;
        // The `Pos` pool's holder version.
        bool holders_move;
    };
    // The steps run in order on one entity and lean on what earlier ones left. For example,
    // get_mut leaves Pos at {4, 0}, which makes the later write of {4, 0} an equal one, and "take"
    // needs the Vel from "add other". Reordering or inserting steps can change the expected flags.
    const Step steps[] = {
        {"insert new",
         [](World& w, Entity e) {
             w.insert(e, Pos{1, 0});
         },
         true, true, true},
        {"insert over",
         [](World& w, Entity e) {
             w.insert(e, Pos{2, 0});
         },
         false, true, false},
        {"read", [](World& w, Entity e) { (void)w.get<Pos>(e); }, false, false, false},
        {"untracked", [](World& w, Entity e) { w.get_mut_untracked<Pos>(e)->x = 3; }, false, false,
         false},
        {"get_mut", [](World& w, Entity e) { w.get_mut<Pos>(e)->x = 4; }, false, true, false},
        {"mark_changed", [](World& w, Entity e) { w.mark_changed<Pos>(e); }, false, true, false},
        {"equal write",
         [](World& w, Entity e) {
             w.write_if_different(e, Pos{4, 0});
         },
         false, false, false},
        {"mutable query",
         [](World& w, Entity) { w.for_each<Pos>([](Entity, Pos& p) { p.y = 1; }); }, false, true,
         false},
        {"read query", [](World& w, Entity) { w.for_each<const Pos>([](Entity, const Pos&) {}); },
         false, false, false},
        {"remove", [](World& w, Entity e) { w.remove<Pos>(e); }, true, true, true},
        {"remove absent", [](World& w, Entity e) { w.remove<Pos>(e); }, false, false, false},
        {"add other", [](World& w, Entity e) { w.insert(e, Vel{}); }, true, true, false},
        {"take", [](World& w, Entity e) { (void)w.take<Vel>(e); }, true, true, false},
        {"pool put",
         [](World& w, Entity e) {
             // The new pool was given the world's stamps by add_pool, so a direct put still moves
             // the entity's stamp, while the typed Pos pool sees no new holder.
             w.pool_at<Pos>(w.add_pool<Pos>())->put(e, Pos{}, w.change_tick());
         },
         true, true, false},
    };
    World w;
    Entity e = w.spawn();
    Entity other = w.spawn();
    // Registers the Pos pool before the loop, which reads its holder version ahead of the first
    // step; without it pool<Pos>() would be null there.
    w.insert(other, Pos{});
    for (const Step& step : steps) {
        const Tick seen = w.change_tick();
        w.advance_tick();
        const auto structure = w.structure_of(e);
        const auto holders = w.pool<Pos>()->holders_version();
        step.run(w, e);
        EXPECT_EQ(w.structure_of(e) != structure, step.structure_moves) << step.what;
        EXPECT_EQ(w.pool<Pos>()->holders_version() != holders, step.holders_move) << step.what;
        EXPECT_EQ(w.entity_changed_since(e, seen), step.stamp_moves) << step.what;
    }
}

TEST(EcsEntityStamps, SpawnAndDespawnMoveTheSlotsStamp) {
    World w;
    Entity a = w.spawn();
    const auto first = w.structure_of(a);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(w.entity_changed(a), w.change_tick());
    w.insert(a, Pos{});
    const Tick seen = w.change_tick();
    w.advance_tick();
    w.despawn(a);
    Entity b = w.spawn();  // the same slot, another generation
    ASSERT_EQ(b.index, a.index);
    // Stamps are looked up by slot index alone, so `b` continues the counter of `a`, raised since
    // `first` by the insert, the despawn and the second spawn.
    EXPECT_NE(w.structure_of(b), first);
    EXPECT_TRUE(w.entity_changed_since(b, seen));
    // A write to one entity leaves the others' stamps alone.
    Entity c = w.spawn();
    const Tick later = w.change_tick();
    w.advance_tick();
    w.insert(b, Pos{});
    // `c` was stamped by its spawn at tick 2, which is also `later`; the insert on `b` at tick 3
    // touches only the slot of `b`.
    EXPECT_FALSE(w.entity_changed_since(c, later));
}

}  // namespace
}  // namespace ecs
