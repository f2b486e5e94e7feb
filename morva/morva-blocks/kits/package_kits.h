#pragma once
// Choosing a package's kits and installing its game data into a new world. Every world build
// (the server's, a client's mirror world, the `check` command) takes the same steps:
// `package_kit_folders`, `package_kits`, `check_config`, then (after the registry is built)
// `install_package`.

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/kits/genre_kit.h"

namespace morva::blocks {

/// The names of the kit folders (of every kit) of which the package holds at least one file,
/// in ascending byte order.
std::vector<std::string> package_kit_folders(const dravo::package::Package& package,
                                             std::span<const GenreKit> kits = builtin_kits());

/// The kits the package selects, in kit order.
std::vector<const GenreKit*> package_kits(const dravo::package::Package& package,
                                          const std::vector<std::string>& folders,
                                          std::span<const GenreKit> kits = builtin_kits());

/// The block settings check against the catalog extended with exactly the given kits' blocks.
std::expected<ResolvedBlocks, dravo::package::Issues> check_config(
    std::span<const dravo::package::BlockPin> pins,
    std::span<const dravo::package::BlockTable> tables, std::span<const GenreKit* const> kits);

/// What the kit host tells of the kits' requirements: for every requirement of a selected kit
/// whose test fails, in kit order and then the kit's order, a warning at
/// "tovlen.toml: <setting>": `the <kit> kit needs the "<name>" requirement: <needs>; without it
/// <otherwise>`. The game still loads; that part of the kit stays off.
dravo::package::Issues kit_requirement_warnings(const dravo::package::Package& package,
                                                std::span<const GenreKit* const> kits);

/// The refusal of two kits filling the same slot (movement, rules, place_at, checked in that
/// order): "kits {} and {} both fill the {} slot", earlier kit first; none when they fit.
std::optional<std::string> kit_slot_conflict(std::span<const KitEntry> entries);

/// What installing a package writes into the new world; the world code provides these.
struct WorldInstall {
    std::function<void(world::World&, dravo::package::ViewKind)> insert_view;
    std::function<void(world::World&, std::vector<dravo::package::ItemDef>)> set_items;
    std::function<void(world::World&, std::vector<dravo::package::ActionDef>)> insert_actions;
    /// Replaces the world's installed kit list.
    std::function<void(world::World&, std::vector<KitEntry>)> set_kits;
    /// Inserts the sprite sheets the caller holds (dropped unused when the install fails).
    std::function<void(world::World&)> insert_sprite_sheets;
};

/// Installs the package's view, items, actions and kits and the sprite sheets into the world;
/// gives the kits' failing requirements (`kit_requirement_warnings`) and install warnings, or
/// the slot refusal (after which the view, items and actions are already in the world and
/// nothing else is).
std::expected<dravo::package::Issues, std::string> install_package(
    world::World& world, const dravo::package::Package& package,
    std::span<const GenreKit* const> kits, const WorldInstall& install);

}  // namespace morva::blocks
