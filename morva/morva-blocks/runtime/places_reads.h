#pragma once
// What the places block and its load checks read of a world: its settings, the box that holds
// a folder's entities (the template of every base), the base caps that other blocks hold a
// base to (build pieces, NPCs), and the sizes a game's bases need.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The places block's settings with their defaults.
struct PlacesSettings {
    /// The scene folder every base copies.
    std::string private_folder;
    /// Players start in the lobby rather than at home.
    bool start_lobby = false;
    std::int64_t max_pieces = 100;
    std::int64_t max_npcs = 16;
    std::int64_t max_visitors = 4;
    /// Base offsets are rounded up to multiples of it when above 0 (m).
    float grid = 0;
};

/// The settings of the running game; the defaults without the block.
PlacesSettings places_settings(const world::World& world);

/// A box: low and high corners (m).
using Bounds = std::pair<schema::Vec3, schema::Vec3>;

/// The box holding every listed entity that has a `Transform`, each a cube around its position
/// whose half side is half its `Part`'s diagonal (a bare point without a `Part`); none when no
/// listed entity has a `Transform`.
std::optional<Bounds> placed_bounds(const world::World& world, std::span<const ScriptId> ids);

/// A base's layout: the folder's box (joined players left out), the greatest x anything in the
/// world reaches (bases are laid out beyond it) and the grid setting.
struct BaseLayout {
    Bounds box;
    float origin_x = 0;
    float grid = 0;
};

/// The layout of a folder; none when none of its entities has a `Transform`.
std::optional<BaseLayout> base_layout(const world::World& world, std::string_view folder);

/// Whether the base holding the point already holds `cap` entities of the kind (a cap of 0 is
/// always reached); false outside every base or without the kind.
bool base_cap_reached(const world::World& world, schema::Vec3 point, std::string_view kind,
                      std::int64_t cap);

/// The entities a world holds beside the lobby's spawns.
inline constexpr std::int64_t place_entity_budget = 3840;
/// The widest a base may be (m).
inline constexpr float widest_base = 200;

}  // namespace morva::blocks
