#pragma once
// The npcs block's context in a world: its settings, its kinds read once from the per-kind
// lists, its own kinds and the engine's and sister blocks' kinds it reads or writes, the
// handles of its events and of the functions it calls; built once per world when its blocks are
// set and never changed after. Every read here answers a reference or a pointer into the
// context: nothing is copied per call or per tick.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/npcs/npc_records.h"
#include "morva/morva-blocks/blocks/npcs/npcs_settings.h"
#include "morva/morva-blocks/runtime/transform_fields.h"
#include "morva/morva-world/blocks/block_context.h"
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
    /// Where the world's `Transform` keeps the position that climbs and lift rides write.
    std::optional<TransformFields> transform_fields;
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

/// The kind's record: the first of that kind; with an empty `kinds`, only `zombie`. Without
/// the npcs block, the records of the default settings.
const NpcKind* npc_kind(const world::World& world, std::string_view kind);

/// The `kinds` and `names` lists as texts (the defaults' without the npcs block).
std::span<const std::string> npc_kind_texts(const world::World& world);
std::span<const std::string> npc_name_texts(const world::World& world);

/// The kind's profile; null for an undeclared kind.
const KindProfile* kind_profile(const world::World& world, std::string_view kind);

/// The entity's `Npc` as a record; none without one (or without the kind).
std::optional<NpcRecord> npc_of(const world::World& world, ScriptId id);

}  // namespace morva::blocks
