// The navigation map's layout: one footprint per visible part that does not move on its own,
// the pair of half-axes that spans the most ground, parts seen edge-on left out, and the two
// maps' spans within their bounds.
#include "morva/morva-blocks/blocks/navigation/reads/navigation_reads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/navigation/navigation_block.h"
#include "morva/morva-blocks/blocks/navigation/navigation_settings.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;

// The values a `Part` record stores for its shape and body. `part` wraps them as enum values, so
// they must match the numbering that the layout code reads.
constexpr std::uint16_t box = 0, cylinder = 2, static_body = 0, kinematic = 1, dynamic = 2;

// A throwaway world for one layout. `next` starts at 1 and rises by one per part, so the first
// part has id 1, which the `Footprints` test uses to look its part up.
struct MapWorld {
    world::World world = engine_world();
    ScriptId next = 1;

    // Without a `map_size` no navigation block is added, and the layout has to manage without its
    // settings. With one, even 0, the block is bound, its components are registered, its defaults
    // are filled in and the one setting is overwritten. The component loop must run before the
    // descriptor is moved from, and the contexts are resolved last, once the block is in the
    // world.
    explicit MapWorld(std::optional<double> map_size = std::nullopt) {
        if (map_size) {
            BlockDescriptor navigation = declare_navigation_block();
            bind_declarations(std::span(&navigation, 1), block_behaviours());
            for (const BlockComponent& c : navigation.components) {
                EXPECT_TRUE(world::register_component(
                    world.registry,
                    world::ComponentDef{c.name, world::clone_fields(c.fields), c.replicated, c.ops},
                    navigation.name));
            }
            world.blocks.push_back(world::block_config_defaults(std::move(navigation)));
            // Settings are stored by position, so the slot is looked up by name in the settings
            // table.
            world.blocks.back().settings[*navigation_settings_table().position("map_size")] =
                Value::number(*map_size);
            EXPECT_TRUE(world::resolve_block_contexts(world));
        }
    }

    // Both components are given as positional lists: shape, size, colour, body and visibility for
    // `Part`, and position, a zero and rotation for `Transform`. Reordering a list would fill the
    // wrong fields.
    void part(std::uint16_t shape, Value size, std::uint16_t body = static_body,
              bool visible = true, Value rotation = R(0, 0, 0, 1), Value at = V(0, 0, 0)) {
        const ScriptId id = spawn(world, next++);
        world::set_component(world, id, kind(world, "Part"),
                             {E(shape), std::move(size), C(0.2f, 0.4f, 0.6f), E(body), B(visible)});
        world::set_component(world, id, kind(world, "Transform"),
                             {std::move(at), F(0), std::move(rotation)});
    }
};

using Corners = std::array<std::array<float, 2>, 4>;

// Corners are compared index by index, so the corner a footprint starts from and the direction it
// runs in are part of the expectation.
void expect_corners(const MapFootprint& footprint, const Corners& corners) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(footprint.corners[i][0], corners[i][0], 1e-4) << i;
        EXPECT_NEAR(footprint.corners[i][1], corners[i][1], 1e-4) << i;
    }
}

TEST(NavigationReads, OneFloorAndTheSpans) {
    MapWorld floor;
    floor.part(box, V(120, 1, 120));
    const NavigationLayout layout = navigation_map_layout(floor.world);
    ASSERT_EQ(layout.footprints.size(), 1u);
    expect_corners(layout.footprints[0], {{{-60, -60}, {60, -60}, {60, 60}, {-60, 60}}});
    EXPECT_FLOAT_EQ(layout.footprints[0].top, 0.5f);
    EXPECT_EQ(layout.footprints[0].color, (std::array<float, 3>{0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(layout.centre, (std::array<float, 2>{0, 0}));
    // The 120 m floor gives a 60 m minimap, and a full map of 132 m, the floor plus a tenth.
    EXPECT_FLOAT_EQ(layout.minimap_metres, 60);
    EXPECT_FLOAT_EQ(layout.full_map_metres, 132);

    // The `map_size` setting, the empty scene and one 5000 m across.
    struct Case {
        std::optional<double> map_size;
        float across;
        float minimap, full_map;
    };
    // A `map_size` of 300 is used as it is and 10 is raised to 40, while the full map stays at 132
    // for both. With 0 the scene decides: an empty one gives the lower bounds, 40 and 20, and 5000
    // m across gives the upper ones, 400 and 4000, where a tenth more would be 5500.
    const Case cases[] = {
        {300, 120, 300, 132},
        {10, 120, 40, 132},
        {0, 0, 40, 20},
        {0, 5000, 400, 4000},
    };
    for (const Case& c : cases) {
        MapWorld scene(c.map_size);
        if (c.across > 0) scene.part(box, V(c.across, 1, c.across));
        const NavigationLayout spans = navigation_map_layout(scene.world);
        EXPECT_EQ(spans.footprints.size(), c.across > 0 ? 1u : 0u);
        EXPECT_EQ(spans.centre, (std::array<float, 2>{0, 0}));
        EXPECT_FLOAT_EQ(spans.minimap_metres, c.minimap) << c.across;
        EXPECT_FLOAT_EQ(spans.full_map_metres, c.full_map) << c.across;
    }

    // A world built without the engine's setup must answer the default layout.
    world::World bare;
    EXPECT_EQ(navigation_map_layout(bare), NavigationLayout{});
}

TEST(NavigationReads, Footprints) {
    // The sine and cosine of 45 degrees, so `R(h, 0, 0, h)` is a quarter turn about x. It swaps
    // the y and z extents: the 2 by 4 by 6 box then covers 2 by 4 on the ground and its top is at
    // 3.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        std::uint16_t shape;
        Value size;
        std::uint16_t body;
        bool visible;
        Value rotation;
        std::optional<Corners> corners;
        float top;
    };
    const Case cases[] = {
        {"dynamic", box, V(2, 2, 2), dynamic, true, R(0, 0, 0, 1), std::nullopt, 0},
        {"hidden", box, V(2, 2, 2), static_body, false, R(0, 0, 0, 1), std::nullopt, 0},
        {"kinematic", box, V(2, 2, 2), kinematic, true, R(0, 0, 0, 1),
         Corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, 1},
        {"cylinder", cylinder, V(2, 4, 6), static_body, true, R(0, 0, 0, 1),
         Corners{{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}}, 2},
        {"thin wall", box, V(10, 3, 0.001f), static_body, true, R(0, 0, 0, 1), std::nullopt, 0},
        {"wall", box, V(10, 3, 0.2f), static_body, true, R(0, 0, 0, 1),
         Corners{{{-5, -0.1f}, {5, -0.1f}, {5, 0.1f}, {-5, 0.1f}}}, 1.5f},
        {"on its side", box, V(2, 4, 6), static_body, true, R(h, 0, 0, h),
         Corners{{{-1, -2}, {1, -2}, {1, 2}, {-1, 2}}}, 3},
        {"no size", box, S("big"), static_body, true, R(0, 0, 0, 1),
         Corners{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapWorld scene;
        scene.part(c.shape, c.size, c.body, c.visible, c.rotation);
        const auto footprint = part_footprint(scene.world, 1);
        // This must hold before the corners are dereferenced: past it, a footprint means the case
        // has corners too. A mismatch ends the whole test, so later cases do not run.
        ASSERT_EQ(footprint.has_value(), c.corners.has_value());
        if (!footprint) continue;
        expect_corners(*footprint, *c.corners);
        EXPECT_NEAR(footprint->top, c.top, 1e-4);
    }
}

}  // namespace
}  // namespace morva::blocks
