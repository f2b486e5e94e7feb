// Grid walking in the client's prediction: a role-playing game on a server and a predicting
// client. The client installs the kit as the server does, so its movement hook walks the same
// tiles from the same input; walking and a path the server sets on the player predict with no
// hard correction, at no delay exactly.

#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-client/prediction/prediction.h"
#include "morva/morva-client/tests/two_worlds.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::client {
namespace {

using namespace testing;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

// A 6 x 6 private map with a wall at (4, 2); players start on (1, 2).
dravo::package::Package rpg_package() {
    dravo::package::Package package = small_package();
    package.manifest.view = dravo::package::ViewKind::two_d_top;
    package.manifest.blocks.push_back(
        {"rpg",
         DataValue(DataMap{{"start_map", DataValue("field")},
                           {"start_tile", DataValue(DataList{DataValue(std::int64_t{1}),
                                                             DataValue(std::int64_t{2})})}}),
         1});
    auto map = dravo::package::parse_json_value("field", R"({"size": [6, 6],
      "collision": [0,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,1,0, 0,0,0,0,0,0, 0,0,0,0,0,0,
                    0,0,0,0,0,0]})");
    EXPECT_TRUE(map);
    package.sections["maps"].push_back({"field", std::move(*map)});
    return package;
}

world::ControlInput stick(float x, float y) {
    world::ControlInput input;
    input.stick = {x, y};
    return input;
}

TEST(GridPrediction, WalkingAndServerPathsPredict) {
    for (const Conditions& c : {scenario_conditions[0], scenario_conditions[1]}) {
        TwoWorlds t(rpg_package());
        t.delay = c.delay;
        t.connect();
        for (int i = 0; i < 20; ++i) t.tick({});
        ASSERT_TRUE(t.cw().local_entity) << c.what;
        ASSERT_EQ(kit_rpg::player_map_tile(t.host.world, t.entity),
                  (kit_rpg::MapTile{"field", 1, 2, true}))
            << c.what;
        t.cw().correction_stats = {};

        // Right into the wall at (4, 2): three tiles, then a turn; down two tiles.
        for (int i = 0; i < 30; ++i) t.tick(stick(1, 0));
        for (int i = 0; i < 12; ++i) t.tick(stick(0, 1));
        for (int i = 0; i < 12; ++i) t.tick({});
        EXPECT_EQ(kit_rpg::player_map_tile(t.host.world, t.entity),
                  (kit_rpg::MapTile{"field", 3, 4, true}))
            << c.what;
        // Walking from the client's own input predicts exactly at no delay.
        if (c.replays_nothing) {
            EXPECT_EQ(t.cw().correction_stats.soft_count, 0u) << c.what;
        }
        EXPECT_EQ(t.cw().correction_stats.hard_count, 0u) << c.what;
        // The server walks the player a path (as an event's walk does); the client hears of
        // it with the next snapshot and follows softly.
        const auto walk = world::component_by_name(t.host.world.registry, "GridWalk");
        ASSERT_TRUE(walk);
        world::set_component(t.host.world, t.entity, *walk, {schema::Value::string("ul")});
        for (int i = 0; i < 24; ++i) t.tick({});
        EXPECT_EQ(kit_rpg::player_map_tile(t.host.world, t.entity),
                  (kit_rpg::MapTile{"field", 2, 3, true}))
            << c.what;

        const CorrectionStats& stats = t.cw().correction_stats;
        EXPECT_GT(stats.moves, 0u) << c.what;
        EXPECT_EQ(stats.hard_count, 0u) << c.what;
        EXPECT_EQ(t.client_position(), t.server_position()) << c.what;
    }
}

}  // namespace
}  // namespace morva::client
