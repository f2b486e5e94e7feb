// The mirror world: the stale and client-local rules, all-or-nothing checks, full updates,
// replaced entities and the local player's kept-aside position.

#include "morva/morva-client/mirror.h"

#include <gtest/gtest.h>

#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::client {
namespace {

using namespace world;
using namespace world::testing;
using schema::FieldType;

// Applies hand-written updates to a small mirror world and checks what apply_delta writes, keeps
// or refuses. The fixture registers three component kinds, of which Hidden is not replicated, and
// a_of reads back the one integer field of A. Each test first applies an update as its starting
// point, and later updates build on the tick and entities that one left.
struct Mirror {
    // Declared before the kinds because members initialise in order, and each call of add
    // registers into this world's registry.
    World world = make();
    KindIndex a = add("A", FieldType::integer(0, 10), true);
    KindIndex hidden = add("Hidden", FieldType::integer(), false);
    KindIndex transform = add("Transform", FieldType::vector3(), true);

    static World make() {
        World w;
        // Needed before the first update: apply_delta refuses a world that is not a mirror.
        w.mirror = true;
        return w;
    }
    KindIndex add(const char* name, FieldType type, bool replicated) {
        return *register_component(
            world.registry,
            ComponentDef{
                name, {schema::field("v", std::move(type), I(0))}, replicated, std::nullopt},
            std::string("game"));
    }
    // Empty means the component is absent; a stored 0 still gives a value, so the two can be told
    // apart.
    std::optional<std::int64_t> a_of(ScriptId id) {
        auto v = get_component(world, id, a);
        return v ? std::optional<std::int64_t>(*v->front().as_int()) : std::nullopt;
    }
};

EntityState whole(ScriptId id, std::vector<ComponentState> components) {
    return EntityState{id, std::move(components)};
}

TEST(MirrorWorld, RefusalsChangeNothing) {
    Mirror m;
    ASSERT_TRUE(apply_delta(m.world, {5, false, {whole(1, {{m.a, {I(1)}}})}, {}, {}}));
    struct Case {
        const char* what;
        WorldUpdate update;
        std::string error;
    };
    const Case cases[] = {
        {"same tick",
         {5, false, {whole(2, {})}, {}, {}},
         "stale delta: tick 5 is not after the mirror's tick 5"},
        {"older", {4, true, {}, {}, {}}, "stale delta: tick 4 is not after the mirror's tick 5"},
        {"client-local destroyed",
         {6, false, {whole(2, {})}, {}, {0x80000001u}},
         "entity 2147483649 is client-local; a delta may not name it"},
        {"missing entity",
         {6, false, {whole(2, {})}, {{9, {{m.a, ValueList{I(1)}}}}}, {}},
         "entity 9 does not exist"},
        {"too many values",
         {6, false, {whole(2, {{m.a, {I(1), I(2)}}})}, {}, {}},
         "entity 2: A has 1 fields, got 2 values"},
        {"unknown removal",
         {6, false, {}, {{1, {{m.a, std::nullopt}, {900, std::nullopt}}}}, {}},
         "entity 1: unknown component id 900"},
    };
    // The rows share one world, so each must leave it as it was for the next. Several spawn entity
    // 2 ahead of the faulty part; it would exist if writing began before all checks were done. The
    // "older" row is a full update, which shows that being full does not excuse a lower tick.
    for (const Case& c : cases) {
        auto result = apply_delta(m.world, c.update);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().message(), c.error) << c.what;
        EXPECT_EQ(m.world.tick, 5u) << c.what;
        EXPECT_FALSE(entity_exists(m.world, 2)) << c.what;
        // The last row removes A from entity 1 before it names the unknown id 900, so A still
        // being 1 shows that the valid removal was held back too.
        EXPECT_EQ(m.a_of(1), 1) << c.what;
    }
    World server;
    auto refused = apply_delta(server, {6, false, {}, {}, {}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "apply_delta needs a mirror world");
}

// The kits hear of every applied update, after the world's tick moved on; a refused one
// reaches no kit.
TEST(MirrorWorld, KitsSyncAfterEveryAppliedUpdate) {
    Mirror m;
    std::vector<std::uint32_t> synced;
    blocks::KitHooks hooks;
    hooks.sync_hook = [&synced](World& w) { synced.push_back(w.tick); };
    m.world.kits.emplace_back("demo", hooks);
    ASSERT_TRUE(apply_delta(m.world, {5, false, {whole(1, {{m.a, {I(1)}}})}, {}, {}}));
    ASSERT_FALSE(apply_delta(m.world, {4, false, {}, {}, {}}));
    // An update that carries no entities still moves the tick and reaches the kit, hence the 6 in
    // the list.
    ASSERT_TRUE(apply_delta(m.world, {6, false, {}, {}, {}}));
    EXPECT_EQ(synced, (std::vector<std::uint32_t>{5, 6}));
}

TEST(MirrorWorld, FullUpdatesAndReplacedEntities) {
    Mirror m;
    ASSERT_TRUE(apply_delta(
        m.world, {3, false, {whole(1, {{m.a, {I(1)}}}), whole(2, {}), whole(4, {})}, {}, {}}));
    // The server never sends a kind that is not replicated, so its absence from an update must not
    // count as a removal.
    set_component(m.world, 1, m.hidden, {I(7)});
    // The id lies in the client-local range, like 0x80000001 in the refusals, so a full update
    // that doesn't list it must leave it alone.
    ASSERT_TRUE(spawn_with_id(m.world, 0x80000002u));  // the client's own
    // The same tick is taken when the update is full; unlisted server entities go.
    ASSERT_TRUE(apply_delta(m.world, {3, true, {whole(1, {{m.transform, {V(1, 2, 3)}}})}, {}, {}}));
    EXPECT_EQ(m.world.tick, 3u);
    EXPECT_FALSE(entity_exists(m.world, 2));
    EXPECT_FALSE(entity_exists(m.world, 4));
    EXPECT_TRUE(entity_exists(m.world, 0x80000002u));
    // Entity 1 was sent whole: A is gone, Transform written, the hidden kind kept.
    EXPECT_FALSE(m.a_of(1));
    EXPECT_TRUE(has_component(m.world, 1, m.transform));
    EXPECT_TRUE(has_component(m.world, 1, m.hidden));
    // Changes and removals in order; destroyed ids the mirror lacks are ignored.
    ASSERT_TRUE(apply_delta(m.world, {4,
                                      false,
                                      {whole(6, {{m.a, {I(3)}}})},
                                      {{1, {{m.a, ValueList{I(2)}}, {m.transform, std::nullopt}}}},
                                      {40}}));
    // The full update took A away from entity 1; a change entry adds it back.
    EXPECT_EQ(m.a_of(1), 2);
    EXPECT_FALSE(has_component(m.world, 1, m.transform));
    EXPECT_EQ(m.a_of(6), 3);
    // Entity 6 came with the server's id, so the counter has to move past it, to at least 6 + 1 =
    // 7, or a later allocation could reuse it.
    EXPECT_GE(m.world.next_id, 7u);
}

TEST(MirrorWorld, LocalPlayerKeepsItsOwnPosition) {
    Mirror m;
    ASSERT_TRUE(
        apply_delta(m.world, {1, false, {whole(1, {{m.transform, {V(0, 0, 0)}}})}, {}, {}}));
    // From here on the mirror treats entity 1's Transform apart from its other components.
    m.world.local_player = 1;
    ASSERT_TRUE(insert_player(m.world.players, 1, "me", false));
    ASSERT_TRUE(
        apply_delta(m.world, {2, false, {}, {{1, {{m.transform, ValueList{V(5, 0, 0)}}}}}, {}}));
    // The server's x = 5 is stored in the mirror state while the component stays at 0, so a
    // snapshot does not overwrite the position the client holds for its own player.
    EXPECT_EQ(mirror_state(m.world).local_server_position, (schema::Vec3{5, 0, 0}));
    EXPECT_TRUE(values_equal(get_component(m.world, 1, m.transform)->front(), V(0, 0, 0)));
    ASSERT_TRUE(apply_delta(m.world, {3, false, {}, {{1, {{m.transform, std::nullopt}}}}, {}}));
    EXPECT_TRUE(has_component(m.world, 1, m.transform));  // never removed
    ASSERT_TRUE(apply_delta(m.world, {4, false, {}, {}, {1}}));
    // Destroying the player's entity also clears local_player and its record, so neither refers to
    // an entity that is gone.
    EXPECT_FALSE(m.world.local_player);
    EXPECT_TRUE(m.world.players.records.empty());
    EXPECT_FALSE(entity_exists(m.world, 1));
    // Joining needs the entity to be in the mirror already, and entity 1 was just destroyed.
    auto join = join_mirror(m.world, 1);
    ASSERT_FALSE(join);
    EXPECT_EQ(join.error().message(), "entity 1 has not arrived");
}

}  // namespace
}  // namespace morva::client
