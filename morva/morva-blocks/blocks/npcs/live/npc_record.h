#pragma once
// The NPC's records as the block's live code reads and writes them: the `Npc` component as a
// typed record, conditional component writes, the per-kind settings of a kind, and the small
// relations between NPCs and others (hostility, being alive, health).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// One kind's per-kind settings with their defaults.
struct KindProfile {
    std::string kind;
    std::string weapon;
    std::string team = "monsters";
    std::string outfit;
    double health = 100;
    double speed = 3.5;
    double aggro = 15;
    double leash = 40;
    double flee_at = 0;
    std::uint16_t behaviour = npc_chase;
};

/// One entry of the `kinds` list with the items of the other per-kind lists at its position,
/// read once: its profile, its shown name (the `names` item as given), its figure's scale and
/// its stock model (empty without a `models` item).
struct NpcKind {
    KindProfile profile;
    std::string name;
    double scale = 1;
    std::string model;
};

struct NpcsContext {
    NpcsSettings settings;
    /// The kinds in `kinds` order (with an empty `kinds`, `zombie` alone).
    std::vector<NpcKind> kinds;
    /// The `kinds` and `names` lists as texts, an item that is no text read as the empty text.
    std::vector<std::string> kind_texts, name_texts;
    /// The player controller's walk speed (m/s) that NPC speeds are scaled against.
    double player_walk_speed = 5;
    world::KindIndex npc = 0, patrol = 0, home = 0, spawner = 0, wave = 0;
    /// `Ladder` and `Lift` are the block's only while its `floors` setting is on.
    std::optional<world::KindIndex> ladder, lift;
    std::optional<world::KindIndex> transform, health, hit_confirm, speed_scale, avatar;
    world::EventHandle spawned, aggro, attacked, died, arrived, wave_started, wave_cleared, talk,
        stuck;
    world::BlockFunctionHandle heal, is_alive;
    /// Armed kinds get their weapon through the weapons block.
    std::optional<world::BlockFunctionHandle> give_weapon;
};

/// Builds the context of the world's npcs block.
NpcsContext resolve_npcs_context(world::ContextResolver& r);

/// The world's npcs context; null when the game does not use the block.
inline const NpcsContext* npcs_context(const world::World& world) {
    return world::block_context<NpcsContext>(world);
}

/// The npcs block's settings (the defaults when the game does not use it).
const NpcsSettings& npcs_settings(const world::World& world);

/// The texts of a per-kind list in order, an item that is no text read as the empty text.
std::vector<std::string> per_kind_texts(const ValueList& list);

/// The entity's `Npc` as a record; none without one (or without the kind).
std::optional<NpcRecord> npc_of(const world::World& world, ScriptId id);

/// Writes a component of the context's kind only when its values differ from what the entity
/// holds; nothing without the block.
void put_component_if_changed(world::World& world, ScriptId id,
                              world::KindIndex NpcsContext::*component, ValueList values);

/// Destroys the entity when it is an NPC.
void destroy_npc(world::World& world, ScriptId id);

/// The kind's record: the first of that kind; with an empty `kinds`, only `zombie`. Without
/// the npcs block, the records of the default settings.
const NpcKind* npc_kind(const world::World& world, std::string_view kind);

/// The `kinds` and `names` lists as texts (the defaults' without the npcs block).
std::span<const std::string> npc_kind_texts(const world::World& world);
std::span<const std::string> npc_name_texts(const world::World& world);

/// The kind's profile; none for an undeclared kind.
std::optional<KindProfile> kind_profile(const world::World& world, std::string_view kind);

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

/// The entity's position (the first field of its `Transform`).
std::optional<schema::Vec3> npc_position(const world::World& world, ScriptId entity);

/// The ids holding a component of the context's kind, ascending; empty without the block.
std::vector<ScriptId> holders_of(const world::World& world,
                                 world::KindIndex NpcsContext::*component);
std::vector<ScriptId> holders_of(const world::World& world,
                                 std::optional<world::KindIndex> NpcsContext::*component);

/// round(seconds × tick_hz), NaN as 0, clamped to the 32-bit range.
std::uint32_t seconds_to_ticks(const world::World& world, double seconds);

}  // namespace morva::blocks
