#pragma once
// The NPC's records as the block's live code reads and writes them beyond its context (see
// reads/npcs_context.h): what is shown of an NPC, the small relations between NPCs and others
// (hostility, being alive, health, position), the holders of the block's kinds, and the room
// the block's systems keep from tick to tick.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/blocks/npcs/reads/npcs_context.h"
#include "morva/morva-nav/grid.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// A kind's shown name (its `names` entry; empty when absent or spelling the bot tag) and the
/// scale of its figure (1 without a `scale` entry). An undeclared kind: empty and 1.
struct KindLabel {
    std::string name;
    double scale = 1;
};
KindLabel npc_kind_label(const world::World& world, std::string_view kind);

/// What is shown of an NPC: its record, display name, stock model (a non-empty `models` entry),
/// scale and whether it lies dead.
struct NpcLook {
    NpcRecord npc;
    std::string name;
    std::optional<std::string> model;
    double scale = 1;
    bool dead = false;
};
std::optional<NpcLook> npc_look_of(const world::World& world, ScriptId id);
/// Writes the record as the entity's component of the context's kind only when it differs from
/// what the entity holds, so that an unchanged NPC never looks changed to replication; nothing
/// without the block.
template <world::Record R>
void put_if_changed(world::World& world, ScriptId id, world::KindIndex NpcsContext::*kind,
                    const R& record) {
    const NpcsContext* c = npcs_context(world);
    if (!c) return;
    if (world::record<R>(world, id, c->*kind) == record) return;
    (void)world::set_record(world, id, c->*kind, record);
}

/// Destroys the entity when it is an NPC.
void destroy_npc(world::World& world, ScriptId id);

/// Whether an NPC of `team` fights the entity: never for an empty team; a player when its team
/// differs (no team included); an NPC when its own team is not empty and differs.
bool hostile_to_team(const world::World& world, std::string_view team, ScriptId entity);

/// The health block's `isAlive` answer is `Bool` true.
bool npc_is_alive(world::World& world, ScriptId entity);

/// The `current` and `max` of the entity's `Health`; none without one.
struct HealthInfo {
    double current = 0;
    double max = 1;
};
std::optional<HealthInfo> health_of(const world::World& world, ScriptId entity);

/// The entity's position (its `Transform`'s).
std::optional<schema::Vec3> npc_position(const world::World& world, ScriptId entity);

/// The ids holding a component of the context's kind, ascending, into `out` (emptied first);
/// none without the block.
void holders_into(const world::World& world, world::KindIndex NpcsContext::*component,
                  std::vector<ScriptId>& out);
void holders_into(const world::World& world,
                  std::optional<world::KindIndex> NpcsContext::*component,
                  std::vector<ScriptId>& out);

/// The same as a fresh list, for calls.
std::vector<ScriptId> holders_of(const world::World& world,
                                 world::KindIndex NpcsContext::*component);
std::vector<ScriptId> holders_of(const world::World& world,
                                 std::optional<world::KindIndex> NpcsContext::*component);

/// How many entities hold a component of the context's kind; 0 without the block.
std::size_t holder_count(const world::World& world, world::KindIndex NpcsContext::*component);

/// The first holder of a component of the context's kind, by id; none without one.
std::optional<ScriptId> first_holder(const world::World& world,
                                     world::KindIndex NpcsContext::*component);
std::optional<ScriptId> first_holder(const world::World& world,
                                     std::optional<world::KindIndex> NpcsContext::*component);

/// round(seconds × tick_hz), NaN as 0, clamped to the 32-bit range.
std::uint32_t seconds_to_ticks(const world::World& world, double seconds);

/// The room the npcs systems keep from tick to tick (a world resource), so that a steady tick
/// allocates nothing: each system's own lists, never shared between two systems.
struct NpcsScratch {
    /// The NPCs of the brains tick; the joined players and the NPCs one scan looks at.
    std::vector<ScriptId> brains, players, scanned;
    /// The filter of an NPC's sight line.
    world::QueryFilter sight;
    /// The spawners of the spawners tick, and the players of the talk tick.
    std::vector<ScriptId> spawners, talkers;
    /// The waypoints of the brains tick's last path request.
    std::vector<nav::Point> path;
    /// The lift pass of the brains tick: the cars, one car's stops, and the requests of the
    /// riders, by car (the first `requested` entries hold this tick's; the rest keep room).
    std::vector<ScriptId> lifts;
    std::vector<float> stops;
    /// The stops a car's status is read from (wherever it is asked).
    std::vector<float> status_stops;
    struct CarRequests {
        ScriptId car = 0;
        std::vector<std::uint32_t> calls, holds, destinations;
    };
    std::vector<CarRequests> requests;
    std::size_t requested = 0;
};

/// The world's scratch of the npcs systems, made on first use.
NpcsScratch& npcs_scratch(world::World& world);

}  // namespace morva::blocks
