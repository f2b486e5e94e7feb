#pragma once
// Mirroring applied edits into the running world. The document names entities by their
// document id, the world by script id; the `LiveIndex` ties the two, built from the world's
// scene names at every world start and kept up to date as edits add, remove and rename
// entities. Entity edits are mirrored at once; block, table and map edits are answered with a
// text that asks for a restart, and folders, scripts and the game's name have no counterpart in
// the world. A map written by `set_map` reaches the players as a `LivePatch` instead.

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "dravo/dravo-studio/doc/doc.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/ids.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::world {
struct World;
}

namespace morva::studio {

/// Document entity id to the live entity's script id, for the entities the world has.
using LiveIndex = std::map<std::string, std::uint32_t, std::less<>>;

/// A committed map change for the running game: the section ("maps"), the map id and its value.
struct LivePatch {
    std::string section = "maps";
    std::string id;
    dravo::studio::DataValue map;
    bool operator==(const LivePatch&) const = default;
};
using MapPatch = LivePatch;

/// The index of the document's entities that the world knows by scene name.
LiveIndex index_live_entities(const world::World& world, const dravo::studio::StudioDoc& doc);

/// Mirrors one applied edit into the world; the world's refusal as text.
std::expected<void, std::string> apply_op_to_world(world::World& world,
                                                   const dravo::studio::StudioOp& op,
                                                   LiveIndex& index);

/// A component's values coerced for the world: its kind and field values in field order.
std::expected<world::ComponentValues, std::string> component_for_world(
    const world::World& world, const LiveIndex& index, std::string_view name,
    const dravo::studio::DataValue& values);

/// The live patch of a `set_map` that writes a map; none for every other edit.
std::optional<LivePatch> live_patch_of_op(const dravo::studio::StudioOp& op);

}  // namespace morva::studio
