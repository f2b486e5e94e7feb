#pragma once
// The build block's context in a world: its settings, the kinds its checks and pieces use, the
// handles of its events and of the inventory and currency functions it pays through, and its
// `[[placeables]]` rows; built once per world when its blocks are set and never changed after.
// It sits here, below the block's behaviour, because the checks a client's previews run read it
// too. Every read here answers a reference or a pointer into the context.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/build/build_settings.h"
#include "morva/morva-blocks/blocks/build/placeable_rows.h"
#include "morva/morva-blocks/blocks/build/reads/build_poses.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One placeable as placing, the menu and the restore read it.
struct Placeable {
    /// Row index, id, size, grid, rotation step, surfaces, price and unlock.
    PlaceableShape shape;
    /// The menu name: the row's, or the id made readable.
    std::string name;
    /// The shape's name ("box", "builtin:crate" ...), and its index among the variants of the
    /// world's `Part` shape.
    std::string shape_name = "box";
    std::uint16_t part_shape = 0;
    schema::Rgb colour{0.5f, 0.5f, 0.5f};
    /// The menu icon: the row's, or "cube".
    std::string icon = "cube";
    /// The component lines that read, in row order, and the kind each names where the world
    /// held it when built (none for a kind a script defines later).
    std::vector<ComponentLine> components;
    std::vector<std::optional<world::KindIndex>> component_kinds;
};

struct BuildContext {
    BuildSettings settings;
    world::KindIndex placed = 0, building = 0;
    /// `Plot` is the plots block's when the game uses both blocks.
    std::optional<world::KindIndex> plot, saved, inventory, resources, wallet, transform, part;
    world::EventHandle placed_event, removed, refused, requested, plot_claimed, plot_released,
        plot_offered, restored, menu_opened, moved;
    /// The save block's `Loaded`, which starts a player's restore; a handle naming no event
    /// when the game has no save block.
    world::EventHandle save_loaded;
    world::BlockFunctionHandle give, take, equip;
    std::optional<world::BlockFunctionHandle> spend, spend_named, add, add_named;
    /// The `[[placeables]]` rows read once, in row order: each row's own geometry (none for a
    /// row whose id is no text), and the row whole, its geometry that of the first row of its
    /// id. A column that is missing or holds another kind of value takes its default; a row
    /// with an empty id has no geometry.
    std::vector<std::optional<PlaceableShape>> shapes;
    std::vector<Placeable> placeables;
};

/// Builds the context of the world's build block.
BuildContext resolve_build_context(world::ContextResolver& r);

/// The world's build context; null when the game does not use the block.
inline const BuildContext* build_context(const world::World& world) {
    return world::block_context<BuildContext>(world);
}

/// The placeables in row order (none without the build block).
std::span<const Placeable> placeables(const world::World& world);

/// The first of the first 256 rows whose id is exactly `id`, its geometry; null when no row
/// has it.
const PlaceableShape* first_placeable_shape(const BuildContext& c, std::string_view id);

/// The first placeable whose id is exactly `id`; null when no row has it.
const Placeable* placeable_named(const world::World& world, std::string_view id);

}  // namespace morva::blocks
