// Resource nodes: hits to breaking, tools and the one-hit-per-player-and-tick rule over the
// tick's events, the broken node's Part kept aside and given back, its drops, respawn times,
// and the press hint for a missing tool.
#include "morva/morva-blocks/blocks/pickups/live/resource_nodes.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/pickups/live/pickup_items.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The result is config text ending in a newline, so a caller can append further block sections to
// it. The axe's id and display name differ on purpose of the checks: tool matching uses "axe",
// while the press hint shows "Stone Axe".
std::string node_blocks(const std::string& pickups_settings = "", bool loot = false) {
    std::string text =
        "[blocks.inventory]\nversion = \"1\"\n[blocks.pickups]\nversion = \"1\"\n"
        "[[items]]\nid = \"axe\"\nname = \"Stone Axe\"\n";
    // The settings come as raw lines, such as "node_hits = false", and need this table header in
    // front of them to be read as pickups settings.
    if (!pickups_settings.empty()) text += "[blocks.pickups.settings]\n" + pickups_settings + "\n";
    // The table "tree" holds a single entry, so a test can name the drop in advance.
    if (loot) {
        text +=
            "[blocks.loot]\nversion = \"1\"\n[[loot_entries]]\ntable = \"tree\"\nitem = "
            "\"apple\"\n";
    }
    return text;
}

struct NodeWorld : EconomyWorld {
    explicit NodeWorld(const std::string& blocks = node_blocks()) : EconomyWorld(blocks) {}
    /// A tree node: (item, count, hits, respawn, tool, loot) of a box of the size at the point.
    ScriptId node(std::string item, std::int64_t hits, double respawn, std::string tool = "",
                  std::string loot = "", schema::Vec3 at = {0, 0.6f, -3},
                  schema::Vec3 size = {1, 1.2f, 1}) {
        // Values follow the component's field order and stop after the sixth. Index 6, the hits
        // taken, and index 7, the respawn second, are left out here and read back by the tests.
        // The default box is 1.2 m high with its centre at 0.6, so its bottom rests at y 0.
        return part(at, size,
                    {{"ResourceNode",
                      {Value::string(std::move(item)), Value::integer(2), Value::integer(hits),
                       Value::number(respawn), Value::string(std::move(tool)),
                       Value::string(std::move(loot))}}});
    }
    // Only queues the event, without any aiming or input; the hit is counted once `update_nodes`
    // runs over the tick's events.
    void used(ScriptId player, const std::string& item, ScriptId target) {
        world::emit_block_event(world, "inventory", "Used",
                                {Value::entity(player), Value::string(item), Value::entity(target),
                                 Value::vec3(0, 0, 0)});
    }
    // The payload order differs from `Used`: the part comes second and the weapon third.
    void weapon_hit(ScriptId player, ScriptId part, const std::string& weapon) {
        world::emit_block_event(world, "weapons", "HitPart",
                                {Value::entity(player), Value::entity(part), Value::string(weapon),
                                 Value::vec3(0, 0, 0)});
    }
    // The node must carry a ResourceNode, since the value is dereferenced unchecked.
    std::int64_t taken(ScriptId node) { return *values(node, "ResourceNode")[6].as_int(); }
    // Moves the clock without stepping the world, so nothing respawns until the test itself calls
    // `update_nodes`. The cast drops a fraction of a tick.
    void at_second(double s) { world.tick = static_cast<std::uint32_t>(s * world.tick_hz); }
};

// `hit` answers the hits left, so three hits give 2, 1, 0. A hit on the broken node answers 0 as
// well, and only the empty event list tells the two apart.
TEST(ResourceNodes, HitsToBreakingThenNothing) {
    NodeWorld w;
    const ScriptId ann = w.join();
    const ScriptId tree = w.node("wood", 3, 10);
    // Copied before the node breaks, because breaking removes the Part that the respawn must
    // restore.
    const ValueList part = w.values(tree, "Part");
    const Value p = Value::entity(ann), n = Value::entity(tree);
    EXPECT_EQ(int_result(w.call("pickups", "hit", {p, n})), 2);
    EXPECT_EQ(int_result(w.call("pickups", "hit", {p, n})), 1);
    w.world.events.clear();
    EXPECT_EQ(int_result(w.call("pickups", "hit", {p, n})), 0);
    EXPECT_EQ(w.event_names("pickups"), (std::vector<std::string>{"NodeHit", "NodeBroken"}));
    EXPECT_EQ(w.events("pickups")[0].payload[2], Value::integer(0));
    EXPECT_TRUE(w.values(tree, "Part").empty());
    // One pickup of `count` wood for the breaker, 0.3 m above the box's bottom (y 0).
    ASSERT_EQ(pickup_ids(w.world).size(), 1u);
    const ScriptId wood = pickup_ids(w.world)[0];
    EXPECT_NEAR(world::position_of(w.world, wood)->y, 0.3f, 1e-5);
    EXPECT_EQ(read_pickup(w.world, wood)->owner, ann);
    EXPECT_EQ(read_pickup(w.world, wood)->count, 2);
    w.world.events.clear();
    EXPECT_EQ(int_result(w.call("pickups", "hit", {p, n})), 0);
    EXPECT_TRUE(w.events("pickups").empty());
    // Back with its Part exactly as it was.
    EXPECT_TRUE(respawn_node(w.world, tree));
    EXPECT_EQ(w.values(tree, "Part"), part);
    EXPECT_EQ(w.taken(tree), 0);
    // The node already stands, so a second respawn has nothing to give back and answers false.
    EXPECT_FALSE(respawn_node(w.world, tree));
}

TEST(ResourceNodes, ToolsAndOneHitPerPlayerAndTick) {
    // With the weapons block, whose part hits count as tool hits.
    NodeWorld w(node_blocks() +
                "[blocks.health]\nversion = \"1\"\n[blocks.weapons]\nversion = \"1\"\n");
    const ScriptId ann = w.join();
    const ScriptId bob = w.join({3, 0.91f, 0}, "bob");
    const ScriptId tree = w.node("wood", 10, 10, "axe");
    w.used(ann, "pick", tree);
    // Differs from the tool's id only in case, and must not count.
    w.used(ann, "Axe", tree);
    update_nodes(w.world);
    EXPECT_EQ(w.taken(tree), 0);
    w.used(ann, "axe", tree);
    w.weapon_hit(ann, tree, "axe");
    w.weapon_hit(bob, tree, "axe");
    update_nodes(w.world);
    // Ann's use and weapon hit fall in one tick and count once; bob's hit counts separately, so 1
    // + 1 = 2.
    EXPECT_EQ(w.taken(tree), 2);

    NodeWorld off(node_blocks("node_hits = false"));
    const ScriptId cid = off.join();
    // This node needs no tool, so the item used cannot be what keeps the count at 0.
    const ScriptId rock = off.node("stone", 3, 10);
    off.used(cid, "pick", rock);
    update_nodes(off.world);
    EXPECT_EQ(off.taken(rock), 0);
    // The setting stops hits that come from events, not direct calls: 3 hits less 1 leaves 2.
    EXPECT_EQ(int_result(off.call("pickups", "hit", {Value::entity(cid), Value::entity(rock)})), 2);
}

TEST(ResourceNodes, RespawnTimes) {
    NodeWorld w;
    const ScriptId ann = w.join();
    const ScriptId timed = w.node("wood", 1, 20);
    const ScriptId never = w.node("wood", 1, 0, "", "", {4, 0.6f, -3});
    w.at_second(1);
    ASSERT_TRUE(hit_node(w.world, timed, ann));
    ASSERT_TRUE(hit_node(w.world, never, ann));
    // The field holds a point in world time, not a duration: broken at second 1 with a respawn of
    // 20 gives 21.
    EXPECT_EQ(w.values(timed, "ResourceNode")[7], Value::number(21));
    // A respawn of 0 leaves no due time, so the clock alone never brings this node back.
    EXPECT_EQ(w.values(never, "ResourceNode")[7], Value::number(0));
    w.at_second(20.9);
    update_nodes(w.world);
    EXPECT_TRUE(w.values(timed, "Part").empty());
    // The due second itself is enough; at 20.9 the node was still broken.
    w.at_second(21);
    w.world.events.clear();
    update_nodes(w.world);
    EXPECT_FALSE(w.values(timed, "Part").empty());
    EXPECT_EQ(w.event_names("pickups"), std::vector<std::string>{"NodeRespawned"});
    w.at_second(5000);
    update_nodes(w.world);
    EXPECT_TRUE(w.values(never, "Part").empty());
    EXPECT_TRUE(*w.call("pickups", "respawn", {Value::entity(never)}));
    EXPECT_EQ(w.values(never, "ResourceNode")[7], Value::number(0));
}

// The node names both an item and a loot table. The table wins when the loot block is present,
// otherwise the node's own item drops; either way there is one pickup, owned by the breaker.
TEST(ResourceNodes, ALootNodeDropsItsTableOnlyWithTheLootBlock) {
    for (const bool loot : {true, false}) {
        NodeWorld w(node_blocks("", loot));
        const ScriptId ann = w.join();
        const ScriptId tree = w.node("wood", 1, 10, "", "tree");
        ASSERT_TRUE(hit_node(w.world, tree, ann));
        ASSERT_EQ(pickup_ids(w.world).size(), 1u);
        const auto dropped = read_pickup(w.world, pickup_ids(w.world)[0]);
        EXPECT_EQ(dropped->item, loot ? "apple" : "wood");
        EXPECT_EQ(dropped->owner, ann);
    }
}

TEST(ResourceNodes, ArgumentErrors) {
    NodeWorld w;
    const ScriptId ann = w.join();
    const ScriptId plain = w.spawn({{"Transform", {}}});
    const Value p = Value::entity(ann);
    EXPECT_EQ(error_of(w.call("pickups", "hit", {p, Value::entity(std::nullopt)})),
              "argument 2: expected a node");
    EXPECT_EQ(error_of(w.call("pickups", "hit", {p, Value::entity(plain)})),
              fmt::format("entity {} has no ResourceNode", plain));
    EXPECT_EQ(error_of(w.call("pickups", "respawn", {Value::entity(std::nullopt)})),
              "argument 1: expected a node");
    // Unlike `hit`, `respawn` treats an entity without a ResourceNode as a plain false, not an
    // error.
    EXPECT_FALSE(*(*w.call("pickups", "respawn", {Value::entity(plain)}))->as_bool());
}

TEST(ResourceNodes, PressHintNamesTheMissingTool) {
    NodeWorld w;
    const ScriptId ann = w.join();
    const auto key = world::player_entry(w.world, ann)->first;
    world::set_player_input(w.world, key, world::ControlInput{});
    w.step();
    // Taken from the aim ray so that the nodes sit exactly on the line of sight, which runs
    // towards negative z.
    const schema::Vec3 eye = world::player_aim_ray(w.world, ann)->origin;
    const ScriptId tree = w.node("wood", 2, 10, "axe", "", {eye.x, eye.y, eye.z - 3});
    EXPECT_EQ(node_press_hint(w.world, ann), "Needs Stone Axe");
    InventoryState bar = empty_bar(5);
    bar.items[0] = "axe";
    bar.counts[0] = 1;
    // Slots count from 1 here, so 1 means `items[0]` and 0 means nothing in hand.
    bar.equipped = 1;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    EXPECT_EQ(node_press_hint(w.world, ann), std::nullopt);
    bar.equipped = 0;
    ASSERT_TRUE(write_inventory(w.world, ann, bar));
    // The axe is still in the bar; carrying it is not enough, it has to be equipped.
    EXPECT_EQ(node_press_hint(w.world, ann), "Needs Stone Axe");
    // `hit_node` does not check the tool: both hits land with nothing equipped and use up the
    // node's 2 hits.
    ASSERT_TRUE(hit_node(w.world, tree, ann));
    ASSERT_TRUE(hit_node(w.world, tree, ann));
    EXPECT_EQ(node_press_hint(w.world, ann), std::nullopt);  // broken: nothing to aim at
    // The box is 1 m deep, so its near face is 5.5 m from the eye, against 2.5 m for the first
    // tree.
    const ScriptId far = w.node("wood", 2, 10, "axe", "", {eye.x, eye.y, eye.z - 6});
    EXPECT_EQ(node_press_hint(w.world, ann), std::nullopt);  // past use_range
    (void)far;
}

}  // namespace
}  // namespace morva::blocks
