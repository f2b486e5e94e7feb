#pragma once
// Every joined player's base: a private copy of the places block's `private` scene folder.
// The folder is captured once as a template (its entities then leave the world); each base is
// the template moved beyond everything else in the world to its slot on a grid of 8 columns,
// its copies named "{id}#{slot}" and marked with the owner's `Phase`, references between the
// folder's entities pointing between the copies of one base, and a `Plot` in it claimed for the
// owner. The block's system, once a tick, takes the template, sends the visitors of
// disconnected owners home, enforces locks, makes missing bases and acts on friend joins.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One entity of the template: its components (kind, values) in kind order, its scene name
/// and its id before the capture.
struct TemplateEntity {
    std::vector<std::pair<world::KindIndex, ValueList>> components;
    std::optional<std::string> name;
    ScriptId id = 0;
};

/// The captured folder, a world resource made once.
struct PlaceTemplate {
    std::vector<TemplateEntity> entities;
    schema::Vec3 min, max;
    /// The greatest x anything in the world reached at the capture (m).
    float origin_x = 0;
    float grid = 0;
    /// Where a player arrives, before a base's offset.
    schema::Vec3 spawn;
};

/// Slots of bases: 0 to 127.
inline constexpr std::uint32_t base_slots = 128;

/// The template, or null before it is taken.
const PlaceTemplate* place_template(const world::World& world);

/// How far a slot's copy is moved from the template (m).
schema::Vec3 base_offset(const world::World& world, std::uint32_t slot);

/// Where a player arrives in the base of a slot; none without a template.
std::optional<schema::Vec3> base_spawn_point(const world::World& world, std::uint32_t slot);

/// The places block's system.
void places_system(world::World& world);

}  // namespace morva::blocks
