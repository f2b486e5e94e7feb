#pragma once
// Questions the movement step asks about the space around a character: the movement modifiers
// that exist and those acting on a player now, the parts it touches, points inside a part's
// box and the height of its top, the old water volumes, lingering speeds and headroom.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// One movement modifier as the step applies it: its source entity and its fields.
struct ModifierRecord {
    ScriptId source = 0;
    MoveModifier modifier;
};

/// A water answer: whether the point is inside, the surface height there (m) and the current.
struct WaterInfo {
    bool found = false;
    float surface = 0.0f;
    Vec3 current;
};

/// Every `MoveModifier` with its entity's id, ascending by id.
std::vector<ModifierRecord> move_modifiers(const World& world);
/// The same, into `records` (cleared first, its room kept).
void move_modifiers_into(const World& world, std::vector<ModifierRecord>& records);

/// Ids of the entities whose bodies the shape, grown by 0.05 m, meets at the position
/// (identity rotation), the own body left out; ascending, without duplicates.
std::vector<ScriptId> touching_ids(const World& world, BodyHandle own,
                                   const physics::ShapeDesc& shape, Vec3 position);
/// The same, written into `ids` (cleared first); `bodies` is room for the physics query's answer.
/// Both keep their room, so that a caller's steady moves allocate nothing.
void touching_ids(const World& world, BodyHandle own, const physics::ShapeDesc& shape,
                  Vec3 position, std::vector<ScriptId>& ids, std::vector<BodyHandle>& bodies);

/// The records that act on the player (id and position) at the tick: on, in their cycle,
/// targeted at it, on itself, or on a part it touches (solid) or stands inside (volume).
std::vector<ModifierRecord> modifiers_for_player(const World& world,
                                                 std::vector<ModifierRecord> records,
                                                 ScriptId player, Vec3 position, std::uint32_t tick,
                                                 const std::vector<ScriptId>& touched);
/// The same, written into `out` (cleared first), so that a caller can reuse its storage.
void modifiers_for_player(const World& world, std::span<const ModifierRecord> records,
                          ScriptId player, Vec3 position, std::uint32_t tick,
                          const std::vector<ScriptId>& touched, std::vector<ModifierRecord>& out);

/// Whether the point lies in the source part's box, and the height of its top face there.
WaterInfo volume_top_at(const World& world, ScriptId source, const Part& part, Vec3 point);

/// The first old `Water` volume (ascending id) that holds the point.
WaterInfo water_volume_at(const World& world, Vec3 point);

/// The entity's `Linger`.
std::optional<Linger> linger_of(const World& world, ScriptId id);

/// Whether a crouched character centred at `centre` has room to stand up.
bool can_stand_up(const World& world, BodyHandle own, Vec3 centre);

/// Whether the body blocks a character: a body of the world with an id that is no character.
bool is_obstacle_body(const World& world, BodyHandle own, BodyHandle body);

/// Of the rotation's three axes, the one whose y has the greatest magnitude (the later axis on
/// ties) turned to point up, and its index.
std::pair<Vec3, int> upmost_axis(Quat rotation);

/// The tick the modifier and effect queries use: the effect tick override, else the world's.
std::uint32_t query_tick(const World& world);

}  // namespace morva::world
