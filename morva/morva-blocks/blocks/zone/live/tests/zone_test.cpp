// The zone block on real physics: enters and leaves over ticks (every leave before every
// enter), the script-visible `players`, `playersIn`, switched-off folders, and the hooks of a
// player leaving the game and of a zone destroyed.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/zone/live/zone_track.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/live/tests/beside_vehicle.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

struct ZoneWorld : MechanismWorld {
    explicit ZoneWorld(const std::string& more = "")
        : MechanismWorld("[blocks.zone]\nversion = \"1\"\n" + more) {
        ground();
    }
    // A zone part that players pass through.
    ScriptId zone(Vec3 at, Vec3 size = {4, 4, 4}) {
        const ScriptId id = spawn_bare();
        world.store.insert(*world::entity_by_id(world, id), world::Transform{at, {}});
        world::Part p;
        p.size = size;
        p.collide = false;
        world.store.insert(*world::entity_by_id(world, id), p);
        world::scene::build_parts(world, id);
        put(id, "Zone", {Value::list({})});
        return id;
    }
    // Zone events of the ticks since the last call, as "Enter z p" texts.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const BlockEvent& e : events) {
            if (!world::testing::of_block(world, e, "zone")) continue;
            out.push_back(world::testing::event_name(world, e) + " " +
                          std::to_string(*read_record<ZonePlayer>(e.payload).zone) + " " +
                          std::to_string(*read_record<ZonePlayer>(e.payload).player));
        }
        events.clear();
        return out;
    }
    std::string ev(const char* what, ScriptId z, ScriptId p) {
        return std::string(what) + " " + std::to_string(z) + " " + std::to_string(p);
    }
};

using Texts = std::vector<std::string>;

TEST(Zone, LeavesBeforeEntersAndOneEnterPerStay) {
    ZoneWorld w;
    const ScriptId low = w.zone({0, 1, 20});
    const ScriptId high = w.zone({0, 1, 0});
    const ScriptId npc = w.part({0, 1, 20}, {0.5f, 0.5f, 0.5f}, 2);  // a loose part inside
    const ScriptId a = w.join(0, 0), b = w.join(0.5f, 0.5f);
    w.step();
    EXPECT_EQ(w.take(), (Texts{w.ev("Enter", high, a), w.ev("Enter", high, b)}));
    w.step(5);
    EXPECT_TRUE(w.take().empty());
    EXPECT_EQ(read_record<ZoneRecord>(w.get(high, "Zone")).players,
              (std::vector<schema::EntityRef>{{a}, {b}}));

    // One tick from the higher zone into the lower: the leave comes first.
    world::teleport_player(w.world, a, {0, 0.91f, 20});
    w.step();
    EXPECT_EQ(w.take(), (Texts{w.ev("Leave", high, a), w.ev("Enter", low, a)}));
    (void)npc;

    // A script's write of `players` is replaced; `playersIn` reads the tracked set.
    w.put(low, "Zone", {Value::list({})});
    const ValueList arg = {Value::entity(low)};
    auto in = world::call_block_function(w.world, "zone", "playersIn", arg);
    ASSERT_TRUE(in && *in);
    EXPECT_EQ(**in, Value::list({Value::entity(a)}));
    w.step();
    EXPECT_EQ(read_record<ZoneRecord>(w.get(low, "Zone")).players,
              (std::vector<schema::EntityRef>{{a}}));

    // Losing `Zone` leaves on the next tick.
    const auto kind = world::component_by_name(w.world.registry, "Zone");
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::RemoveComponent{low, *kind}));
    w.step();
    EXPECT_EQ(w.take(), Texts{w.ev("Leave", low, a)});
}

TEST(Zone, PlayersInErrors) {
    ZoneWorld w;
    const ScriptId wall = w.part({10, 1, 0}, {1, 1, 1});
    const auto call = [&](Value v) {
        const ValueList arg = {std::move(v)};
        return world::call_block_function(w.world, "zone", "playersIn", arg);
    };
    EXPECT_EQ(call(Value::entity(std::nullopt)).error(), "argument 0: expected a zone entity");
    EXPECT_EQ(call(Value::entity(wall)).error(),
              "entity " + std::to_string(wall) + " is not a zone");
    const ScriptId fresh = w.zone({0, 1, 0});
    w.join(0, 0);
    auto empty = call(Value::entity(fresh));
    ASSERT_TRUE(empty && *empty);
    EXPECT_EQ(**empty, Value::list({}));
}

TEST(Zone, SwitchedOffFolderReportsNobody) {
    ZoneWorld w;
    const ScriptId z = w.zone({0, 1, 0});
    w.world.store.insert(*world::entity_by_id(w.world, z), world::SceneFolder{"arena"});
    const ScriptId a = w.join(0, 0);
    w.step();
    EXPECT_EQ(w.take(), Texts{w.ev("Enter", z, a)});
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::SetFolderEnabled{"arena", false}));
    w.step();
    EXPECT_EQ(w.take(), Texts{w.ev("Leave", z, a)});
    EXPECT_EQ(read_record<ZoneRecord>(w.get(z, "Zone")).players,
              (std::vector<schema::EntityRef>{}));
    w.step(3);
    EXPECT_TRUE(w.take().empty());
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::SetFolderEnabled{"arena", true}));
    w.step();
    EXPECT_EQ(w.take(), Texts{w.ev("Enter", z, a)});
}

TEST(Zone, LeavingTheGameAndDestroyedZones) {
    ZoneWorld w;
    const ScriptId z1 = w.zone({0, 1, 0}), z2 = w.zone({0, 1, 0.5f});
    const ScriptId a = w.join(0, 0), b = w.join(0.5f, 0.2f);
    w.step();
    EXPECT_EQ(w.take().size(), 4u);
    world::leave_player(w.world, w.key_of(a));
    Texts queued;
    for (const BlockEvent& e : w.world.events) {
        if (world::testing::of_block(w.world, e, "zone"))
            queued.push_back(world::testing::event_name(w.world, e) + " " +
                             std::to_string(*read_record<ZonePlayer>(e.payload).zone));
        if (world::players_left.matches(e)) queued.push_back("Left");
    }
    EXPECT_EQ(queued,
              (Texts{"Leave " + std::to_string(z1), "Leave " + std::to_string(z2), "Left"}));
    EXPECT_EQ(read_record<ZoneRecord>(w.get(z1, "Zone")).players,
              (std::vector<schema::EntityRef>{{b}}));
    w.world.events.clear();

    ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{z2}));
    std::size_t leaves = 0;
    const world::EventHandle leave = world::find_block_event(w.world.blocks, "zone", "Leave");
    for (const BlockEvent& e : w.world.events) leaves += leave.matches(e);
    EXPECT_EQ(leaves, 1u);
    w.world.events.clear();
    w.step();
    for (const std::string& t : w.take())
        EXPECT_EQ(t.find(" " + std::to_string(z2) + " "), std::string::npos) << t;

    const ScriptId wall = w.part({30, 1, 0}, {1, 1, 1});
    ASSERT_TRUE(world::apply_world_op(w.world, world::op::Destroy{wall}));
    EXPECT_TRUE(w.world.events.empty() ||
                !world::testing::of_block(w.world, w.world.events.back(), "zone"));
}

TEST(Zone, RidersEnterAndLeaveWithTheirCar) {
    ZoneWorld w("[blocks.vehicles]\nversion = \"1\"\n[[vehicles]]\nid = \"car\"\nseats = 4\n");
    const auto car = world::vehicle::spawn_vehicle(w.world, "car", {0, 0.85f, 0}, 0, std::nullopt);
    ASSERT_TRUE(car);
    const ScriptId a = w.join(5, 5), b = w.join(7, 5);
    ASSERT_TRUE(world::vehicle::seat_player(w.world, a, *car, std::nullopt));
    ASSERT_TRUE(world::vehicle::seat_player(w.world, b, *car, std::nullopt));
    // A thin zone that only the car's box reaches, well away from the riders' seats.
    const auto slab = testing::slab_beside(w.world, *car);
    ASSERT_TRUE(slab);
    const ScriptId z = w.part(slab->first, slab->second);
    w.put(z, "Zone", {Value::list({})});
    w.step();
    EXPECT_EQ(w.take(), (Texts{w.ev("Enter", z, a), w.ev("Enter", z, b)}));
    w.put(z, "Transform", {Value::vec3(0, 0.5f, 60)});
    w.step();
    EXPECT_EQ(w.take(), (Texts{w.ev("Leave", z, a), w.ev("Leave", z, b)}));
}

}  // namespace
}  // namespace morva::blocks
