#pragma once
// The carry relation of the physics-play block: who may pick up what, letting go by a drop or
// a throw, freeing carries when an entity goes away, the interact press labels, and the small
// lookups of grab masses, escape presses, lying grabbables and awake dynamic parts. Every
// change is a world edit applied at once; failed edits are ignored.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/physics_play/live/play_settings.h"
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The grab mass: 30 for a joined player, the `mass` of a `Grabbable` (10 when unreadable),
/// none for anything else.
std::optional<float> grab_mass(const world::World& world, ScriptId entity);

/// The jump presses a carried entity still needs to break free (at least 1); none when it is
/// not carried.
std::optional<std::size_t> escape_presses_left(const world::World& world, ScriptId entity);

/// A grabbable nobody carries.
struct LyingGrabbable {
    ScriptId id = 0;
    schema::Vec3 position;
    bool operator==(const LyingGrabbable&) const = default;
};

/// Every `Grabbable` nobody carries whose part body is dynamic, with its position, ascending.
std::vector<LyingGrabbable> grabbables_lying(const world::World& world);

/// The bot query "grabbables_lying" is registered with this signature.
using GrabbablesLyingQuery = std::vector<LyingGrabbable> (*)(const world::World&);

/// How many entities with a dynamic part body the physics world reports awake.
std::size_t awake_dynamic_parts(const world::World& world);

/// `awake_dynamic_parts` of a game that uses this block; none for any other game.
std::optional<std::size_t> awake_parts_in_play(const world::World& world);

/// The bot query "awake_dynamic_parts" is registered with this signature.
using AwakePartsQuery = std::optional<std::size_t> (*)(const world::World&);

/// Writes one of the context's components whole; nothing without the kind or for a refused
/// write.
void set_named_component(world::World& world, ScriptId entity, PlayKind kind, ValueList values);
/// Removes one of the context's components; nothing when the entity holds none.
void remove_named_component(world::World& world, ScriptId entity, PlayKind kind);
/// Writes one field of one of the context's components the entity holds.
void set_named_field(world::World& world, ScriptId entity, PlayKind kind, std::size_t field,
                     Value value);

/// The room the hold and blast systems keep from tick to tick (a world resource), so that a
/// steady tick allocates nothing: holders of one kind at a time, the joined players and the
/// deaths and respawns of the tick. Only the two systems use it, one after the other.
struct PhysicsPlayScratch {
    std::vector<ScriptId> ids, players;
    std::vector<std::pair<bool, ScriptId>> life;
};

/// The world's scratch of the physics-play systems, made on first use.
PhysicsPlayScratch& physics_play_scratch(world::World& world);

/// Writes one of the block's own components whole from its record; nothing without the kind.
template <world::Record R>
void set_play_record(world::World& world, ScriptId entity, PlayKind kind, const R& record) {
    set_named_component(world, entity, kind, record_values(record));
}

/// Writes the `body` of the entity's `Part` (a variant index); nothing without one.
void set_part_body(world::World& world, ScriptId entity, std::uint16_t body);

/// The player controller's freeze under `reason`, on or off; the answer is ignored.
void set_player_freeze(world::World& world, ScriptId player, std::string_view reason, bool on);
/// The player controller's impulse of `velocity` (m/s); the answer is ignored.
void impulse_player(world::World& world, ScriptId player, schema::Vec3 velocity);

/// Why the player may not pick the target up ("busy", "not grabbable", "held", "too heavy"),
/// or none when the grab is allowed.
std::optional<std::string_view> grab_refusal(const world::World& world, float carry_mass,
                                             bool grab_players, ScriptId player, ScriptId target);

/// The entity the player's aim ray meets first within `grab_range`, when it may be grabbed.
std::optional<ScriptId> grab_target_in_reach(const world::World& world,
                                             const PhysicsPlaySettings& settings, ScriptId player);

/// Ends the player's carry: a drop without `velocity`, a throw with it. Gives what was let go.
std::optional<ScriptId> release_carried(world::World& world, ScriptId player,
                                        std::optional<schema::Vec3> velocity);

/// Throws what the player carries along its aim, slowed by the carried mass; whether it did.
bool throw_carried(world::World& world, ScriptId player);

/// Frees a leaving or destroyed entity from its carrier and drops what it carried.
void release_on_gone(world::World& world, ScriptId entity);

/// "Drop" while the player carries something, "Pick up" when something is in reach; none when
/// `grab` is off or the game does not use the block.
std::optional<std::string> grab_press_label(const world::World& world, ScriptId player);

/// The drop half of `grab_press_label`: "Drop" while the player carries something.
std::optional<std::string> drop_press_label(const world::World& world, ScriptId player);

}  // namespace morva::blocks
