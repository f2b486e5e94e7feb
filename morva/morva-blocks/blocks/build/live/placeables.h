#pragma once
// The build block's `[[placeables]]` rows read whole: the geometry and price the checks use
// (`PlaceableShape`) and what a placed piece and the build menu take besides (its name, shape,
// colour, icon and extra component lines). A column that is missing or holds another kind of
// value takes its default.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/build/placeable_rows.h"
#include "morva/morva-blocks/runtime/build_poses.h"

namespace morva::blocks {

/// One placeable as placing, the menu and the restore read it.
struct Placeable {
    /// Row index, id, size, grid, rotation step, surfaces, price and unlock.
    PlaceableShape shape;
    /// The menu name: the row's, or the id made readable.
    std::string name;
    /// The shape's name ("box", "builtin:crate" ...).
    std::string shape_name = "box";
    schema::Rgb colour{0.5f, 0.5f, 0.5f};
    /// The menu icon: the row's, or "cube".
    std::string icon = "cube";
    /// The component lines that read, in row order.
    std::vector<ComponentLine> components;
};

/// Every row, in table order.
std::vector<Placeable> all_placeables(const world::World& world);

/// The first row whose id is exactly `id`; none when no row has it.
std::optional<Placeable> placeable_by_id(const world::World& world, std::string_view id);

/// The row at `index`; none past the table.
std::optional<Placeable> placeable_at(const world::World& world, std::size_t index);

/// The placeable whose item the player's equipped slot holds; none when not building.
std::optional<Placeable> held_placeable_of(const world::World& world, ScriptId player);

}  // namespace morva::blocks
