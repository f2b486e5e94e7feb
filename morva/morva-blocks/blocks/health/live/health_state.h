#pragma once
// An entity's health as every block reads and writes it: the `Health` component (current,
// maximum, respawn time), the private `Dead` and `Held` markers, and the death and respawn
// routines that weapons, abilities, the respawn block and scripts all go through.

#include <optional>

#include "morva/morva-blocks/blocks/health/reads/health_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Present exactly while the entity is dead; kept on the entity only, never replicated.
struct Dead {
    /// Who is credited with the kill; none for a fall or a kill without a source.
    std::optional<ScriptId> killer;
    /// Whether the death froze a joined player, so the respawn must release it.
    bool frozen = false;
};

/// While a dead player carries it, the health block's `check` system leaves it dead.
struct Held {};

/// The two numbers of `Health` a reader needs.
struct HealthPool {
    double current = 0;
    double max = 100;
};

/// (current, max) of the entity's `Health`; none without the kind or the component. A field
/// that is no number reads 0 for `current` and 100 for `max`.
std::optional<HealthPool> read_health(const world::World& world, ScriptId id);

/// `respawn_at` of the entity's `Health`; 0 without one or when the field is no number.
double health_respawn_time(const world::World& world, ScriptId id);

/// Writes the whole `Health` with `current` clamped to 0..`max`; a refused write is dropped.
void write_health(world::World& world, ScriptId id, double current, double max, double respawn_at);

/// Whether the entity's respawn wait is over: true without the kind or the component, with no
/// pending time (0 or less) or once the world time has reached it.
bool health_respawn_at(const world::World& world, ScriptId id);

/// None while the entity is alive or the id names nobody; otherwise the recorded killer (which
/// may itself be none).
std::optional<std::optional<ScriptId>> dead_state(const world::World& world, ScriptId id);

/// Whether the entity carries `Dead` / `Held`; false for an id that names nobody.
bool is_dead(const world::World& world, ScriptId id);
bool is_held(const world::World& world, ScriptId id);

/// Gives (`held` true) or takes away the `Held` marker.
void set_held(world::World& world, ScriptId id, bool held);

/// Holds or releases the health block's freeze on a player through the player controller's
/// `freeze`; the answer is ignored.
void set_health_freeze(world::World& world, ScriptId id, bool on);

/// The death routine: health 0, a respawn time for a joined player when `auto_respawn` is on,
/// the freeze and a vehicle exit for a joined player, `Dead` and `Died` (target, killer).
/// Nothing for an entity without `Health` or one already dead.
void kill_entity(world::World& world, ScriptId id, std::optional<ScriptId> killer);

/// The respawn routine: `Dead` removed, the spawning block's `respawn`, full health with no
/// pending time, the freeze released and `Respawned`; false when the entity was not dead.
bool respawn_entity(world::World& world, ScriptId id);

}  // namespace morva::blocks
