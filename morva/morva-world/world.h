#pragma once
// The World: the one record that holds a running game — the entity store, the component
// registry, the game's blocks and their event queue, the maps between script ids and store
// entities, the scene names, counters, settings, the physics slot and the effect log. It has a
// single owner thread; nothing in it is locked.
//
// Invariants: `script_ids` and `entity_ids` are each other's inverse; every entity that
// `script_ids` names is alive in `store`. Only spawning and destroying write the two maps.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/item_def.h"
#include "lib/base/error.h"
#include "lib/ecs/world.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-physics/physics_world.h"
#include "morva/morva-world/blocks/event_handle.h"
#include "morva/morva-world/camera/shots.h"
#include "morva/morva-world/effects/effect_event.h"
#include "morva/morva-world/ids.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/script_id_map.h"

namespace morva::world {

using blocks::BlockConfig;
using blocks::BlockEvent;
using physics::PhysicsWorld;
using schema::Value;
using schema::ValueList;

/// Ids made on a mirror world start here (`local_ids` counts up from it).
inline constexpr ScriptId mirror_id_base = 2147483648u;
/// The effect log keeps the newest this many records.
inline constexpr std::size_t effect_log_limit = 1024;
/// The world keeps at most this many spare value lists (see `take_spare_list`).
inline constexpr std::size_t spare_list_limit = 256;
/// A spare value list is kept only while its room holds at most this many values.
inline constexpr std::size_t spare_list_room = 64;
/// A step's event list is kept for the next step only while its room holds at most this many
/// events, so that one burst does not hold its room for the world's life.
inline constexpr std::size_t spare_event_room = 4096;

/// A body pose: position (m) and rotation.
struct Pose {
    schema::Vec3 position;
    schema::Quat rotation;
};

/// An axis-aligned box: minimum x, y, z, then maximum x, y, z (m).
struct Box {
    schema::Vec3 min;
    schema::Vec3 max;
};

/// The block events the world raises itself and the few its hosts read, found once when the
/// world is made (`new_world`) by the tags the blocks' declarations give them
/// (`blocks::KnownEvent`); a handle names no event while the game lacks its block.
struct KnownEvents {
    // player_controller's
    EventHandle move_changed, launched, bounced, teleported, mode_changed, spectate_step;
    EventHandle spawned;          // spawning's
    EventHandle vehicle_exited;   // vehicles' Exited
    EventHandle sprite_finished;  // sprites' Finished
    // read by the hosts: the room relays chat lines (and leaves their delivery to the engine
    // while no script hears them), the host's bots hear how a round and a run go, the play
    // tests watch the sky
    EventHandle chat_message, chat_system, lobby_results, rounds_ended, runs_finished,
        scoreboard_won, checkpoint_reached, health_respawned, weather_changed, dawn, dusk;
};

/// The event of the first block of that name; a handle naming no event when no block of that
/// name declares it. For the resolve steps only: behaviours hold the handles found.
EventHandle find_block_event(std::span<const BlockConfig> blocks, std::string_view block,
                             std::string_view event);

/// The event of the first block that tags an event with `tag`; a handle naming no event when
/// none does. For the resolve steps of those who read a tag the world keeps no handle of.
EventHandle find_tagged_event(std::span<const BlockConfig> blocks, blocks::KnownEvent tag);

/// Finds the world's known events among its blocks.
KnownEvents find_known_events(std::span<const BlockConfig> blocks);

/// A running game.
struct World {
    // ---- entity store and identity ----
    /// Entities, their typed components and the world's resources.
    ecs::World store;
    /// Live script ids to store entities, ascending, found by id in constant time.
    ScriptIdMap script_ids;
    /// The reverse of `script_ids`.
    std::map<ecs::Entity, ScriptId> entity_ids;
    /// The next script id a spawn on a server world takes; 0 is never given out.
    ScriptId next_id = 1;
    /// Ids made on a mirror world: `mirror_id_base` + `local_ids`.
    std::uint32_t local_ids = 0;
    /// Ids whose destroy hooks are running; destroying one of them again does nothing.
    std::set<ScriptId> being_destroyed;
    /// Scene name of the entity whose script id is index + 1, in scene order.
    std::vector<std::string> scene_names;
    /// Scene name to the id of the first scene entity with that name.
    std::map<std::string, ScriptId, std::less<>> scene_ids;

    // ---- registry and blocks ----
    ComponentRegistry registry;
    /// The game's resolved blocks, in catalog order; set when the world is made and never resized
    /// or replaced afterwards (block function handles and running natives rely on it).
    std::vector<BlockConfig> blocks;
    /// Each block's context by its context slot, built once the blocks are set
    /// (`resolve_block_contexts`); empty slots for blocks the game does not use.
    std::vector<std::shared_ptr<const void>> contexts;
    /// Whether the game uses the places block, set with the contexts: block events then carry
    /// the owner of the place they happen in, and characters pass each other in owned places.
    bool uses_places = false;
    /// The events the world raises and its hosts read, by handle.
    KnownEvents known_events;
    /// Block events queued since the last step (never filled on a mirror world).
    std::vector<BlockEvent> events;
    /// The queue's own room, kept when a step's events are taken back (`take_back_events`) for
    /// the next step's queue.
    std::vector<BlockEvent> spare_events;
    /// Value lists kept empty with their room: the payloads of events dropped or taken back and
    /// the lists that component writes replaced. Event payloads and record writes take their
    /// list from here, so that a tick that raises and writes the same as the one before
    /// allocates nothing.
    std::vector<ValueList> spare_lists;
    /// The game's item definitions.
    std::vector<dravo::package::ItemDef> items;
    /// Installed genre kits, in installation order.
    std::vector<blocks::KitEntry> kits;
    /// The package's sound names.
    std::vector<std::string> sounds;

    // ---- players ----
    /// The joined players by player key, with the key counter.
    Players players;
    /// The moves of the step under way, each player's input in ascending id; kept between
    /// steps for its storage only.
    std::vector<std::pair<ScriptId, ControlInput>> step_moves;

    // ---- time ----
    /// The tick whose player moves are complete.
    std::optional<std::uint32_t> moved_tick;
    /// The world tick.
    std::uint32_t tick = 0;
    /// The tick a client re-steps its own player at, while it replays (effects and modifiers
    /// read it instead of `tick`).
    std::optional<std::uint32_t> effect_tick;
    /// The tick the spawn counter belongs to, and the spawns counted in it.
    std::uint32_t spawn_tick = 0;
    std::uint32_t spawns_this_tick = 0;

    // ---- settings ----
    std::uint64_t seed = 0;
    /// State of the world's SplitMix64 generator; starts at the seed.
    std::uint64_t random_state = 0;
    /// Ticks per second, 20 to 60.
    std::uint32_t tick_hz = 20;
    /// Script loads and reloads begun over this world.
    std::uint32_t script_loads = 0;
    /// Player limit, 1 to 128.
    std::uint32_t max_players = 1;
    /// True in a client's or probe's copy of a server world.
    bool mirror = false;
    /// Raised by a client session before every call that may change its mirror world (an
    /// update, the join, the frame's view state); no client code lowers it.
    bool touched = false;

    // ---- physics ----
    std::unique_ptr<PhysicsWorld> physics;
    /// Body handle to the script id of the entity that owns the body.
    std::map<std::uint64_t, ScriptId> body_index;
    /// Grows by one on every change of `body_index`; spatial caches compare against it.
    std::uint64_t body_changes = 0;
    /// Kinematic body poses, rebuilt each tick.
    std::map<std::uint64_t, Pose> kinematic_poses;
    /// Bodies noted since the last rebuild of `kinematic_poses`.
    std::set<std::uint64_t> body_set;
    /// Regions changed in the last step, and those gathered for the next.
    std::vector<Box> moved_boxes;
    std::vector<Box> pending_moved_boxes;
    /// The parts builder (it lives above the world), set where worlds are built; world edits
    /// and spawns run it through `rebuild_parts`.
    void (*parts_builder)(World&, ScriptId) = nullptr;

    // ---- client view state ----
    /// The client's own player.
    std::optional<ScriptId> local_player;
    /// The camera distance a script set (m).
    std::optional<float> camera_distance;
    /// Camera requests, follow targets, the mode override and the last drawn camera.
    CameraShots camera;
    /// Interaction prompt texts per entity, in the order they were set.
    std::vector<std::pair<ScriptId, std::string>> interaction_prompts;

    // ---- logs ----
    /// Effect events of the current tick, the newest `effect_log_limit` kept.
    std::vector<EffectEvent> effect_log;
};

/// The store entity mapped to the script id. Inline: it is the world's most frequent lookup.
inline std::optional<ecs::Entity> entity_by_id(const World& world, ScriptId id) {
    const ecs::Entity* entity = world.script_ids.entity_of(id);
    if (entity == nullptr) return std::nullopt;
    return *entity;
}

/// Whether the script id is live.
inline bool entity_exists(const World& world, ScriptId id) { return world.script_ids.contains(id); }

/// An empty value list, with the room of one kept spare when the world has one: one with room
/// for at least `room` values when the world keeps such a list.
ValueList take_spare_list(World& world, std::size_t room = 0);

/// Keeps the list, emptied, for a later `take_spare_list`; frees it instead when the world keeps
/// `spare_list_limit` already or its room is past `spare_list_room`.
void keep_spare_list(World& world, ValueList list);

/// The script id mapped to the store entity.
std::optional<ScriptId> id_of_entity(const World& world, ecs::Entity entity);

/// The live entity a scene name (or a scene copy's name) names.
std::optional<ScriptId> entity_by_name(const World& world, std::string_view name);

/// The scene name (or scene copy's name) of a live entity.
std::optional<std::string> entity_name(const World& world, ScriptId id);

/// Creates an empty entity and maps `id` to it both ways. The callers choose ids that are not
/// live (from `allocate_script_id`, scene positions or the server's ids); a live id is refused
/// with "entity {} already exists" so that the two maps can never disagree.
base::Result<void> spawn_with_id(World& world, ScriptId id);

/// The next free script id: on a server world `next_id` (then raised), on a mirror world
/// `mirror_id_base` + `local_ids`. Ids are never handed out again while their entity lives;
/// running out fails with "no script ids left".
base::Result<ScriptId> allocate_script_id(World& world);

/// Brings the entity's bodies in line with its components through the installed parts
/// builder; nothing without one.
void rebuild_parts(World& world, ScriptId id);

/// Appends an effect event, keeping the newest `effect_log_limit`.
void log_effect(World& world, std::vector<ScriptId> recipients, Effect effect);

/// Replaces the sound list.
void set_sounds(World& world, std::vector<std::string> names);

/// Ticks between two replication sends: tick_hz / 5, at least 1.
std::uint32_t snapshot_interval(const World& world);

/// The next number of the world's SplitMix64 generator.
std::uint64_t next_random(World& world);

/// A draw from [0, 1) made of the top 53 bits of `next_random`.
double random_unit(World& world);

}  // namespace morva::world
