// Installed genre kits: the exclusive slots and the queries over the installed list.

#include <gtest/gtest.h>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using blocks::KitHooks;

KitEntry kit(std::string name, std::string slots, std::optional<KitPlace> place = {},
             bool tap = false) {
    KitHooks h;
    if (slots.find('m') != std::string::npos) h.movement = [](World&, ScriptId, const ControlInput&) { return true; };
    if (slots.find('r') != std::string::npos) h.rules = &blocks::kit_2d_move_rules();
    if (slots.find('p') != std::string::npos) {
        h.place_at = [place](const World&, schema::Vec3) { return place; };
    }
    if (tap) h.tap_hook = [](const World&, ScriptId id) { return id == 7; };
    h.phases_hook = [](const World&) { return false; };
    return {std::move(name), std::move(h)};
}

TEST(WorldKits, SlotsAreExclusive) {
    struct Case {
        std::vector<KitEntry> kits;
        std::optional<std::string> error;
    };
    std::vector<Case> cases;
    cases.push_back({{kit("a", "mrp")}, std::nullopt});
    cases.push_back({{kit("a", "p"), kit("b", "m"), kit("c", "p")},
                     "kits a and c both fill the place_at slot"});
    cases.push_back({{kit("a", "r"), kit("b", "mr")}, "kits a and b both fill the rules slot"});
    cases.push_back({{kit("a", "", {}, true), kit("b", "", {}, true)}, std::nullopt});
    for (auto& c : cases) {
        World world;
        install_kit_slots(world, {kit("old", "")});
        std::size_t count = c.kits.size();
        EXPECT_EQ(install_kit_slots(world, std::move(c.kits)), c.error);
        EXPECT_EQ(world.kits.size(), c.error ? 1u : count);
        EXPECT_EQ(has_kit(world, "old"), c.error.has_value());
    }
}

TEST(WorldKits, QueriesAskKitsInOrder) {
    World world;
    EXPECT_FALSE(kit_place_at(world, {}));
    EXPECT_FALSE(reach_unlimited(world, 7));
    install_kit_slots(world, {kit("a", "", {}, false), kit("b", "p", KitPlace{"dungeon", 2}),
                              kit("c", "", {}, true)});
    EXPECT_EQ(kit_place_at(world, {})->map, "dungeon");
    EXPECT_TRUE(reach_unlimited(world, 7));
    EXPECT_FALSE(reach_unlimited(world, 8));
    EXPECT_TRUE(has_kit(world, "b"));
    EXPECT_FALSE(has_kit(world, "B"));

    int synced = 0;
    world.kits[0].second.sync_hook = [&synced](World& w) {
        ++synced;
        w.kits.clear();  // a hook may change the list; the collected hooks still run
    };
    world.kits[2].second.sync_hook = [&synced](World&) { synced += 10; };
    run_kit_sync_hooks(world);
    EXPECT_EQ(synced, 11);
}

TEST(WorldKits, ViewHookByCameraMode) {
    World world;
    EXPECT_EQ(kit_view_hook(world, 6, 0), nullptr);
    KitHooks flat, side;
    flat.view_hook = blocks::KitViewHook{6, 1, {}};
    side.view_hook = blocks::KitViewHook{5, 3, {}};
    install_kit_slots(world, {kit("a", ""), {"b", flat}, {"c", side}});
    // The flat mode needs its sub-mode too; other modes match on the mode alone.
    EXPECT_EQ(kit_view_hook(world, 6, 0), nullptr);
    EXPECT_EQ(kit_view_hook(world, 6, 1), &*world.kits[1].second.view_hook);
    EXPECT_EQ(kit_view_hook(world, 5, 0), &*world.kits[2].second.view_hook);
    EXPECT_EQ(kit_view_hook(world, 0, 0), nullptr);
    // The 2d kit's view is the flat camera, on while the player has a free camera.
    World two_d;
    install_kit_slots(two_d, {{"2d", blocks::live_kits().front().hooks()}});
    ASSERT_NE(kit_view_hook(two_d, 6, 0), nullptr);
    EXPECT_FALSE(kit_view_hook(two_d, 6, 0)->active(two_d, 1));
}

}  // namespace
}  // namespace morva::world
