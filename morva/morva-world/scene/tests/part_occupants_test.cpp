/*
 * Checks which players are found inside zone parts. Zones here are parts that do not collide, so
 * they have no body of their own and the answer has to come from their size and place. The tests
 * compare lists of player ids, one list per asked id and in the order asked.
 */
#include "morva/morva-world/scene/part_occupants.h"

#include <gtest/gtest.h>

#include <limits>

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/scene/tests/stock_models.h"

namespace morva::world::scene {
namespace {

struct ZoneWorld {
    World world;
    ZoneWorld() {
        world.physics = physics::new_physics_world();
        StockLibrary library;
        library.models.push_back(testing::stock_model("mist", {1, 1, 1}, NoCollider{}));
        insert_stock_library(world, library);
    }

    // Registers the id as a player as well as giving it a character body. The ASSERT macros return
    // early, so this has to be a void function.
    void player(ScriptId id, Vec3 position) {
        ASSERT_TRUE(spawn_with_id(world, id).has_value());
        ASSERT_TRUE(insert_player(world.players, id, "p", false).has_value());
        create_character_body(world, id, position);
    }
    ecs::Entity zone(ScriptId id, std::optional<Vec3> position, Vec3 size) {
        EXPECT_TRUE(spawn_with_id(world, id).has_value());
        const ecs::Entity entity = *entity_by_id(world, id);
        Part part;
        part.size = size;
        part.collide = false;
        world.store.insert(entity, part);
        // Without a position the zone gets no Transform at all, which is a case of its own and not
        // a zone written at the origin.
        if (position) world.store.insert(entity, Transform{*position, {}});
        build_parts(world, id);
        return entity;
    }
};

using Lists = std::vector<std::vector<ScriptId>>;

// `part_occupants` in fresh room.
Lists part_occupants(const World& world, const std::vector<ScriptId>& ids, float margin) {
    PartOccupantsRoom room;
    Lists out;
    part_occupants_into(world, ids, margin, room, out);
    return out;
}

TEST(PartOccupants, PlayersInsideEachZoneOnceAndSorted) {
    // Zone 2 has no Transform and is treated as standing at the origin, where it finds 11 and 12.
    // Player 12 is added before 11, so the expected order shows the sorting.
    ZoneWorld w;
    w.player(12, {0, 1, 0});
    w.player(11, {0.5f, 1, 0.5f});
    w.player(13, {40, 1, 0});
    w.zone(1, Vec3{0, 1, 0}, {4, 4, 4});
    w.zone(2, std::nullopt, {2, 2, 2});
    w.zone(3, Vec3{40, 1, 2.0f}, {2, 2, 2});
    const ecs::Entity mist = w.zone(4, Vec3{40, 1, 0}, {2, 2, 2});
    // A model without a collider does not stop the part from being a zone: player 13 is still
    // found in it.
    w.world.store.insert(mist, PartModel{"mist", {}});
    ASSERT_TRUE(spawn_with_id(w.world, 5).has_value());  // no Part

    EXPECT_EQ(part_occupants(w.world, {}, 0), Lists{});
    // Id 5 has no Part and 99 does not exist. Both still get an empty list, so the answers line up
    // with the ids.
    EXPECT_EQ(part_occupants(w.world, {1, 2, 3, 4, 5, 99}, 0),
              (Lists{{11, 12}, {11, 12}, {}, {13}, {}, {}}));
    EXPECT_EQ(part_occupants(w.world, {3}, -1), (Lists{{}}));
    EXPECT_EQ(part_occupants(w.world, {3}, std::numeric_limits<float>::quiet_NaN()), (Lists{{}}));
    // Zone 3 spans z from 1 to 3 and the player stands at z 0. A margin of 1 widens the span to 0
    // to 4 and reaches the player; a negative or NaN margin finds nobody.
    EXPECT_EQ(part_occupants(w.world, {3}, 1.0f), (Lists{{13}}));

    // One room kept from call to call, as the zone and respawn ticks keep theirs: each call
    // answers as a fresh one, whatever the calls before it found.
    PartOccupantsRoom room;
    // Starts with stale ids, and the calls below ask for 6, 1, 2, 1 and 6 zones, so leftovers
    // would show whether the output shrinks or grows.
    Lists kept{{7, 8}, {9}};
    for (const std::vector<ScriptId>& ids :
         {std::vector<ScriptId>{1, 2, 3, 4, 5, 99}, {3}, {4, 1}, {99}, {1, 2, 3, 4, 5, 99}}) {
        part_occupants_into(w.world, ids, 0, room, kept);
        EXPECT_EQ(kept, part_occupants(w.world, ids, 0)) << ids.size();
    }
}

}  // namespace
}  // namespace morva::world::scene
