#pragma once
// Reads of the physics-play block's carries, on a server world or a client's mirror: what a
// player carries, who carries an entity, and the label of the throw press.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/physics_play/physics_play_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The physics-play block's context in a world, built once when its blocks are set and never
/// changed after (the client's reads of carries share it): its settings, its kinds and the
/// engine's it writes with the positions of the fields it writes, its events and the functions
/// of other blocks it calls.
struct PhysicsPlayContext {
    PhysicsPlaySettings settings;
    std::optional<world::KindIndex> grabbable, carrying, carried, breakable, explosive, ragdoll,
        debris;
    std::optional<world::KindIndex> transform, part, hit_confirm;
    /// The positions of `Transform`'s `position` and `rotation` and of `Part`'s `body`, found
    /// with the kinds (a kind without its fields is left out).
    std::size_t transform_position = 0, transform_rotation = 0, part_body = 0;
    world::EventHandle grabbed, dropped, thrown, escaped, broken, exploded, knocked;
    /// The health block's deaths and respawns, which start and end ragdolls.
    std::optional<world::EventHandle> died, respawned;
    /// The weapons block's explosions, which push things.
    std::optional<world::EventHandle> weapon_exploded;
    /// The player controller's freeze and impulse, the health block's damage and the loot
    /// block's drop.
    std::optional<world::BlockFunctionHandle> freeze, impulse, damage, loot_drop;
    /// Whether the game uses the pickups block (broken things then drop their loot).
    bool pickups = false;
};

/// One of the context's kinds.
using PlayKind = std::optional<world::KindIndex> PhysicsPlayContext::*;

/// Builds the context of the world's physics-play block.
PhysicsPlayContext resolve_physics_play_context(world::ContextResolver& r);

/// The world's physics-play context; null when the game does not use the block.
inline const PhysicsPlayContext* physics_play_context(const world::World& world) {
    return world::block_context<PhysicsPlayContext>(world);
}

/// The entity's values of one of the context's kinds; null without the kind or the component.
const ValueList* play_values(const world::World& world, ScriptId entity, PlayKind kind);
/// Whether the entity holds one of the context's kinds.
bool play_has(const world::World& world, ScriptId entity, PlayKind kind);
/// The entities holding one of the context's kinds, ascending.
std::vector<ScriptId> play_holders(const world::World& world, PlayKind kind);
/// The same for one of the block's own kinds into `out` (cleared first), for a tick that keeps
/// its lists.
void play_holders_into(const world::World& world, PlayKind kind, std::vector<ScriptId>& out);

/// The `target` of the player's `Carrying` when it names an entity; none otherwise.
std::optional<ScriptId> carrying_of(const world::World& world, ScriptId player);

/// The `by` of the entity's `Carried` when it names an entity; none otherwise.
std::optional<ScriptId> carried_by(const world::World& world, ScriptId entity);

/// "Throw" when the game uses `physics_play` with `grab` on and the player carries something;
/// none otherwise.
std::optional<std::string> throw_press_label(const world::World& world, ScriptId player);

}  // namespace morva::blocks
