#pragma once
// The genre kits installed in a world: the exclusive-slot check that stores them, and the
// queries other code asks of the installed list. Kits are asked in installation order.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

using blocks::KitEntry;
using blocks::KitPlace;

/// What the installed kits keep in a world, by key (the 2d kit's "background"): a world
/// resource, made on first use.
struct KitValues {
    std::map<std::string, ValueList, std::less<>> values;
};

/// The kit values of the world, made on first use.
KitValues& kit_values(World& world);
/// The kit values of the world; null when no kit stored any.
const KitValues* kit_values(const World& world);

/// Stores the kits, replacing the earlier list, unless two fill one slot: then the world keeps
/// its kits and the result is "kits {} and {} both fill the {} slot".
std::optional<std::string> install_kit_slots(World& world, std::vector<KitEntry> kits);

/// Whether an installed kit has exactly this name.
bool has_kit(const World& world, std::string_view name);

/// Whether some kit's tap hook lifts the player's reach limit.
bool reach_unlimited(const World& world, ScriptId player);

/// The view hook of the first kit whose view shows this camera mode (for the flat mode 6 the
/// sub-mode too); null without one.
const blocks::KitViewHook* kit_view_hook(const World& world, std::uint8_t mode,
                                         std::uint8_t sub_mode);

/// The place of a point by the first kit with a `place_at` hook; none without one.
std::optional<KitPlace> kit_place_at(const World& world, schema::Vec3 point);

/// Whether some kit's phases hook says the world has places now.
bool kit_phases_active(const World& world);

/// The movement rules of the first kit that fills the rules slot; null without one.
const blocks::MoveRules* kit_move_rules(const World& world);

/// Whether some kit's `player_bodiless` hook says the player has no body now (kits asked in
/// order, the first true answer decides).
bool kit_player_bodiless(const World& world, ScriptId player);

/// Whether some kit's `characters_pass` hook lets characters pass through each other.
bool kit_characters_pass(const World& world);

/// Runs every kit's sync hook in kit order; the hooks are collected first, so a hook may
/// change the world (the kit list included).
void run_kit_sync_hooks(World& world);

}  // namespace morva::world
