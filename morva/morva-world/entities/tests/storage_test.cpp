// Pool storage of block and script kinds, holders, queries and the world's id and name lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "morva/morva-world/folders/copy_ids.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;

// Engine kinds first, then three bag kinds: Coins, Gems, Keys.
struct BagWorld {
    // Initialized first: `add` registers into this world while the three kinds below are being set
    // up, so the order of the members matters.
    World world = engine_world();
    KindIndex coins = add("Coins");
    KindIndex gems = add("Gems");
    KindIndex keys = add("Keys");
    KindIndex add(const char* name) {
        return *register_component(world.registry, ComponentDef{name, {}, true, std::nullopt},
                                   std::string("game"));
    }
    std::vector<ScriptId> query(std::vector<KindIndex> kinds) { return query_ids(world, kinds); }
};

TEST(BagStorage, SetGetReplaceRemove) {
    BagWorld b;
    set_component(b.world, 3, b.coins, {I(1)});  // id not live: nothing, no pools
    EXPECT_FALSE(b.world.store.has_resource<KindPools>());
    spawn(b.world, 3);
    set_component(b.world, 3, b.coins, {I(1)});
    set_component(b.world, 3, b.coins, {I(2)});
    EXPECT_TRUE(schema::value_lists_equal(*get_component(b.world, 3, b.coins), {I(2)}));
    // A second set replaces the held values; it adds no second entry.
    EXPECT_EQ(find_kind_pool(b.world, b.coins)->size(), 1u);
    remove_component(b.world, 3, b.coins);
    // The pool stays after its last holder is gone, empty.
    EXPECT_EQ(find_kind_pool(b.world, b.coins)->size(), 0u);
    EXPECT_FALSE(has_component(b.world, 3, b.coins));
    EXPECT_TRUE(b.query({b.coins}).empty());
    EXPECT_FALSE(get_component(b.world, 3, 60000));  // kind past the registry
}

TEST(BagStorage, RemovingAnAbsentKindLeavesTheOthers) {
    BagWorld b;
    spawn(b.world, 1);
    set_component(b.world, 1, b.gems, {I(4)});
    // Entity 1 holds Gems alone. Removing a kind it lacks, by either call, must not disturb that
    // entry or the query.
    remove_component(b.world, 1, b.coins);
    remove_holder(b.world, 1, b.keys);
    EXPECT_TRUE(has_component(b.world, 1, b.gems));
    EXPECT_FALSE(has_component(b.world, 1, b.coins));
    EXPECT_EQ(b.query({b.gems}), (std::vector<ScriptId>{1}));
    remove_holder(b.world, 1, b.gems);
    EXPECT_FALSE(has_component(b.world, 1, b.gems));
}

TEST(BagStorage, ValuesReadAndWrittenInPlace) {
    BagWorld b;
    spawn(b.world, 1);
    spawn(b.world, 2);
    set_component(b.world, 1, b.coins, {I(5), S("x")});
    const ValueList* held = component_values(b.world, 1, b.coins);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held, component_values(b.world, 1, b.coins));  // the stored list, not a copy
    // The write below must carry the tick this call returns. Taking the mutable pointer is what
    // stamps the change, since the pool cannot notice the assignment made through it.
    const ecs::Tick before = b.world.store.advance_tick();
    ValueList* written = component_values_mut(b.world, 1, b.coins);
    ASSERT_EQ(written, held);
    (*written)[0] = I(6);
    EXPECT_TRUE(schema::value_lists_equal(*get_component(b.world, 1, b.coins), {I(6), S("x")}));
    const ecs::Entity e1 = *entity_by_id(b.world, 1);
    EXPECT_EQ(find_kind_pool(b.world, b.coins)->ticks(e1)->changed, before);
    // Absent component, unknown id or kind, and engine kinds give null.
    EXPECT_EQ(component_values(b.world, 2, b.coins), nullptr);
    EXPECT_EQ(component_values_mut(b.world, 2, b.coins), nullptr);
    EXPECT_EQ(component_values(b.world, 9, b.coins), nullptr);
    EXPECT_EQ(component_values(b.world, 1, 60000), nullptr);
    const KindIndex part = kind(b.world, "Part");
    // The entity does hold `Part`, so the null below comes from the kind and not from absence: an
    // engine kind gives no stored list to point at.
    set_component(b.world, 1, part, {});
    EXPECT_TRUE(has_component(b.world, 1, part));
    EXPECT_EQ(component_values(b.world, 1, part), nullptr);
}

TEST(QueryIds, SourcesAndFilters) {
    BagWorld b;
    KindIndex part = kind(b.world, "Part");
    KindIndex water = kind(b.world, "Water");
    // Coins go on all ten ids, Part on the even ones and Gems on 8 to 10, so Part with Gems must
    // give 8 and 10.
    for (ScriptId id = 1; id <= 10; ++id) {
        spawn(b.world, id);
        set_component(b.world, id, b.coins, {I(id)});
        if (id % 2 == 0) set_component(b.world, id, part, {});
        if (id >= 8) set_component(b.world, id, b.gems, {});
    }
    // Set on 4 before 2, though queries must return ascending ids.
    set_component(b.world, 4, water, {});
    set_component(b.world, 2, water, {});
    // With no kinds asked for, each live id matches; a kind past the registry matches none, even
    // next to a kind all ten hold.
    EXPECT_EQ(b.query({}).size(), 10u);
    EXPECT_EQ(b.query({b.gems}), (std::vector<ScriptId>{8, 9, 10}));
    EXPECT_EQ(b.query({b.coins, b.gems}), (std::vector<ScriptId>{8, 9, 10}));
    EXPECT_EQ(b.query({part, b.gems}), (std::vector<ScriptId>{8, 10}));
    EXPECT_EQ(b.query({water}), (std::vector<ScriptId>{2, 4}));
    EXPECT_EQ(b.query({water, part}), (std::vector<ScriptId>{2, 4}));
    EXPECT_EQ(b.query({part, water}), (std::vector<ScriptId>{2, 4}));
    EXPECT_TRUE(b.query({b.keys}).empty());
    EXPECT_TRUE(b.query({60000}).empty());
    EXPECT_TRUE(b.query({b.coins, 60000}).empty());
}

// Removes an entity the way destroying does: out of the store and both id maps.
void despawn(World& world, ScriptId id) {
    // Read before the erase, which drops the mapping used to find it. Components are not removed
    // one by one here, so queries must cope with entities that went away while holding kinds.
    const ecs::Entity e = world.script_ids.at(id);
    world.store.despawn(e);
    world.script_ids.erase(id);
    world.entity_ids.erase(e);
}

TEST(QueryIds, MatchASimpleModelThroughChurn) {
    // Sets, removals, re-adds, despawns and respawns of low ids (out of order, reusing store
    // slots), checked after every step against a plain map of who holds what.
    BagWorld b;
    const KindIndex all[] = {b.coins, b.gems, b.keys};
    std::map<ScriptId, std::set<KindIndex>> model;
    // Fixed seed: a failing step comes up again on the next run.
    std::uint64_t state = 7;
    auto next = [&](std::uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the number is taken from
        // the high ones.
        return (state >> 33) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        const auto id = static_cast<ScriptId>(1 + next(40));
        const KindIndex k = all[next(3)];
        // On average half of the steps set, a third remove and a sixth despawn, so the 40 ids keep
        // filling up and emptying.
        switch (next(6)) {
            case 0:
            case 1:
            case 2:
                if (!model.contains(id)) {
                    spawn(b.world, id);
                    model[id];
                }
                set_component(b.world, id, k, {I(step)});
                model[id].insert(k);
                break;
            case 3:
            case 4:
                // Called for ids that are not live too; it must then change nothing.
                remove_component(b.world, id, k);
                if (model.contains(id)) model[id].erase(k);
                break;
            default:
                if (model.contains(id)) {
                    despawn(b.world, id);
                    model.erase(id);
                }
        }
        for (std::vector<KindIndex> kinds :
             {std::vector{b.coins}, {b.gems, b.keys}, {b.keys, b.coins, b.gems}}) {
            // `std::map` runs through its keys in ascending order, so `want` also checks the order
            // of the query's result.
            std::vector<ScriptId> want;
            for (const auto& [held_id, held] : model) {
                if (std::all_of(kinds.begin(), kinds.end(),
                                [&](KindIndex q) { return held.contains(q); })) {
                    want.push_back(held_id);
                }
            }
            ASSERT_EQ(b.query(kinds), want) << "step " << step;
        }
    }
}

TEST(QueryIds, HolderOrderStaysBoundedWithoutQueries) {
    BagWorld b;
    spawn(b.world, 5);
    spawn(b.world, 3);
    // Each round adds and removes both holders and no query runs, so any tidying of `order` has to
    // come from these writes.
    for (int i = 0; i < 1000; ++i) {
        set_component(b.world, 5, b.coins, {});
        set_component(b.world, 3, b.coins, {});
        remove_component(b.world, 5, b.coins);
        remove_component(b.world, 3, b.coins);
    }
    set_component(b.world, 3, b.coins, {});
    // One holder remains, so the bound is 2 + 16 + 1 = 19 entries; one entry kept per set would
    // make 2001.
    EXPECT_LE(b.world.store.resource<KindPools>()->kinds[b.coins]->order.size(), 2u * 1 + 16 + 1);
    EXPECT_EQ(b.query({b.coins}), (std::vector<ScriptId>{3}));
}

TEST(QueryIds, TestsOnlyTheSmallestHolderSet) {
    BagWorld b;
    // An engine kind whose `has` counts its calls: with a bag kind listed, the candidates come
    // from the smallest holder set, so only its three ids are tested.
    static int has_calls = 0;
    // The static outlives one run of the test, so a repeated run in the same process has to start
    // from 0 again.
    has_calls = 0;
    blocks::KindOps counting = *engine_kind_ops("Water");
    counting.has = [](const World&, ScriptId) {
        ++has_calls;
        return true;
    };
    KindIndex counted = *register_component(
        b.world.registry, ComponentDef{"Counted", {}, false, counting}, std::string("game"));
    for (ScriptId id = 1; id <= 1000; ++id) {
        spawn(b.world, id);
        set_component(b.world, id, b.coins, {});
    }
    for (ScriptId id : {5u, 50u, 500u}) set_component(b.world, id, b.gems, {});
    // The counting kind comes first and says yes to each id, so neither its place in the list nor
    // its answer narrows the search: Gems does, with 3 holders against 1000 for Coins.
    EXPECT_EQ(b.query({counted, b.coins, b.gems}), (std::vector<ScriptId>{5, 50, 500}));
    EXPECT_EQ(has_calls, 3);
}

TEST(WorldLookups, NamesFallBackToCopiesAndNeedLiveIds) {
    World world;
    // Names stand in id order from 1, so id 3 is the second `door`, while `scene_ids` leads that
    // name to id 1. Id 9 is past the list and id 0 before it.
    world.scene_names = {"door", "lamp", "door"};
    world.scene_ids = {{"door", 1}, {"lamp", 2}};
    for (ScriptId id : {1u, 2u, 3u}) spawn(world, id);
    spawn(world, 9);
    EXPECT_EQ(entity_by_name(world, "door"), 1u);
    EXPECT_EQ(entity_name(world, 3), "door");
    EXPECT_FALSE(entity_name(world, 9));
    EXPECT_FALSE(entity_name(world, 0));
    CopyIds copies;
    copies.by_name = {{"door", 9}};
    // Id 0 gets a copy name to show that a name alone is not enough: no entity 0 was spawned.
    copies.by_id = {{9, "door copy"}, {0, "zero"}};
    world.store.insert_resource(std::move(copies));
    EXPECT_EQ(entity_name(world, 9), "door copy");
    EXPECT_FALSE(entity_name(world, 0));
    // The first door gone: the copy answers, not the second scene door.
    world.entity_ids.erase(world.script_ids.at(1));
    world.script_ids.erase(1);
    EXPECT_EQ(entity_by_name(world, "door"), 9u);
    world.entity_ids.erase(world.script_ids.at(9));
    world.script_ids.erase(9);
    EXPECT_FALSE(entity_by_name(world, "door"));
    EXPECT_FALSE(entity_name(world, 1));
    EXPECT_EQ(entity_by_name(world, "lamp"), 2u);
}

TEST(WorldLookups, IdMapsAreInverse) {
    World world;
    spawn(world, 7);
    ecs::Entity e = *entity_by_id(world, 7);
    EXPECT_EQ(id_of_entity(world, e), 7u);
    EXPECT_TRUE(entity_exists(world, 7));
    EXPECT_FALSE(entity_exists(world, 8));
    // An entity spawned straight in the store was never given a script id.
    EXPECT_FALSE(id_of_entity(world, world.store.spawn()));
}

TEST(WorldRecord, EffectLogKeepsNewest1024) {
    World world;
    auto music = [](int i) { return Effect{dravo::net::effect::Music{std::to_string(i)}}; };
    for (int i = 0; i < 1025; ++i) log_effect(world, {}, music(i));
    // 1025 entries were logged, 0 to 1024, so the oldest one is dropped and 1 is at the front.
    ASSERT_EQ(world.effect_log.size(), 1024u);
    EXPECT_EQ(world.effect_log.front().effect, music(1));
    EXPECT_EQ(world.effect_log.back().effect, music(1024));
}

TEST(WorldRecord, SnapshotIntervalAndRandom) {
    World world;
    // The expected values are the rate divided by 5 and rounded down: 20 gives 4, 9 gives 1.
    for (auto [hz, want] : {std::pair{20u, 4u}, {30u, 6u}, {60u, 12u}, {5u, 1u}, {9u, 1u}}) {
        world.tick_hz = hz;
        EXPECT_EQ(snapshot_interval(world), want) << hz;
    }
    world.random_state = 1234567;  // SplitMix64's published first outputs for this seed
    // Each call must also move the state on, or the second output would equal the first.
    EXPECT_EQ(next_random(world), 6457827717110365317ull);
    EXPECT_EQ(next_random(world), 3203168211198807973ull);
    set_sounds(world, {"a", "b"});
    // The second call replaces the list; it does not append.
    set_sounds(world, {"c"});
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace morva::world

namespace morva::world {
namespace {

using namespace testing;

TEST(ScriptIds, NeverReissuedWhileLiveAndExhaustionIsAnError) {
    World world;
    EXPECT_EQ(*allocate_script_id(world), 1u);
    EXPECT_EQ(*allocate_script_id(world), 2u);
    // An id chosen by the caller needs no allocation first; a second spawn with it fails and
    // leaves the map at one entry.
    ASSERT_TRUE(spawn_with_id(world, 5));
    auto again = spawn_with_id(world, 5);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message(), "entity 5 already exists");
    EXPECT_EQ(world.script_ids.size(), 1u);

    // The highest 32-bit id is still handed out. After it, the next request is an error instead of
    // a wrap to ids already given.
    world.next_id = 4294967295u;
    EXPECT_EQ(*allocate_script_id(world), 4294967295u);
    ASSERT_TRUE(spawn_with_id(world, 4294967295u));
    auto out = allocate_script_id(world);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message(), "no script ids left");

    World mirror;
    // A mirror counts its ids from 2147483648 upward, apart from the low numbers an ordinary world
    // starts with.
    mirror.mirror = true;
    EXPECT_EQ(*allocate_script_id(mirror), 2147483648u);
    EXPECT_EQ(*allocate_script_id(mirror), 2147483649u);
    // `local_ids` acts as the offset of the next id: 2147483648 + 2147483647 = 4294967295 is the
    // last one, and the request after it fails.
    mirror.local_ids = 2147483647u;
    EXPECT_EQ(*allocate_script_id(mirror), 4294967295u);
    EXPECT_FALSE(allocate_script_id(mirror));
}

}  // namespace
}  // namespace morva::world

namespace morva::world {
namespace {

using namespace testing;

TEST(EngineKindAccess, IncompleteOperationTableNeverThrows) {
    World world;
    blocks::KindOps partial;
    // Only `get` is filled in. Setting, removing, asking and querying then meet operations that
    // are not there, and have to do nothing or answer false.
    partial.get = [](const World&, ScriptId) -> std::optional<ValueList> { return std::nullopt; };
    KindIndex k = *register_component(world.registry, ComponentDef{"Odd", {}, false, partial},
                                      std::string("x"));
    spawn(world, 1);
    set_component(world, 1, k, {I(1)});
    remove_component(world, 1, k);
    EXPECT_FALSE(has_component(world, 1, k));
    const KindIndex kinds[] = {k};
    EXPECT_TRUE(query_ids(world, kinds).empty());
}

}  // namespace
}  // namespace morva::world
