#pragma once
// Places that players do not see across. An entity's place is its `Phase` component (map,
// owner player key, slot); the places block's bases live in the `Bases` resource, and a genre
// kit may answer where places are. Phases are active while `Bases` exists or a kit says so.
// A missing or malformed Phase (not Str, Int, Int) counts as none.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "morva/morva-world/effects/effect_event.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// An entity's place as `phase_of` reads it.
struct PhaseInfo {
    std::string map;
    /// The owner is not 0.
    bool owned = false;
    /// The owner's player key.
    std::uint32_t owner = 0;
    std::uint32_t slot = 0;
    bool operator==(const PhaseInfo&) const = default;
};

/// One base of the places block: its owner's player key, its slot and its box (m).
struct Base {
    std::uint32_t owner = 0;
    std::uint32_t slot = 0;
    schema::Vec3 min;
    schema::Vec3 max;
};

/// The places block's bases: the map name of their places and one entry per base.
struct Bases {
    std::string map;
    std::vector<Base> bases;
};

/// What replication needs to limit a player's updates to its place.
struct PhaseView {
    PlayerKey key = 0;
    ScriptId entity = 0;
    KindIndex phase_kind = 0;
    KindIndex player_kind = 0;
};

/// The kind index of "Phase".
std::optional<KindIndex> phase_kind(const World& world);

/// The entity's well-formed Phase.
std::optional<PhaseInfo> phase_of(const World& world, ScriptId entity);

/// The entity has a Phase with an owner.
bool in_owned_place(const World& world, ScriptId entity);

/// [Str map, Int owner, Int slot].
ValueList phase_values(std::string map, std::uint32_t owner, std::uint32_t slot);

/// Writes the entity's Phase (owner 0 when none); nothing without the "Phase" kind.
void set_phase(World& world, ScriptId entity, std::string map, std::optional<std::uint32_t> owner,
               std::uint32_t slot);

/// Every entity with a well-formed Phase, ascending: id to (map, owner, slot).
std::map<ScriptId, std::tuple<std::string, std::uint32_t, std::uint32_t>> phase_members(
    const World& world);

/// Whether places are active: `Bases` exists or a kit's phases hook says so.
bool phases_active(const World& world);

/// Whether the player may see the entity.
bool same_phase(const World& world, PlayerKey key, ScriptId entity);

/// The player's view for replication, when phases are active and the kinds "Phase" and
/// "Player" exist.
std::optional<PhaseView> phase_view(const World& world, PlayerKey key);

/// Whether the point (m) lies in the player's place.
bool point_in_player_place(const World& world, PlayerKey key, schema::Vec3 point);

/// The events the player may get, when some must be left out; none when the list passes whole.
std::optional<std::vector<EffectEvent>> effects_in_player_place(
    const World& world, PlayerKey key, const std::vector<EffectEvent>& events);

/// The owner of the place where the player's entity stands (owned false when unknown).
std::pair<bool, std::uint32_t> player_phase(const World& world, PlayerKey key);

/// A joined player standing in a place another player owns.
bool is_visitor(const World& world, ScriptId entity);

/// The entity of the owner of the place where the player named by the value stands; an empty
/// `Entity` otherwise.
Value place_owner(const World& world, const Value* value);

/// The `Bases` resource.
const Bases* world_bases(const World& world);

/// Inserts, replaces or (given none) removes the `Bases` resource.
void set_world_bases(World& world, std::optional<Bases> bases);

/// The first base whose box holds the point, bounds included.
std::optional<Base> base_at_point(const World& world, schema::Vec3 point);

/// The first base of the owner.
std::optional<Base> base_by_owner(const World& world, PlayerKey key);

/// Every live script id, ascending.
std::vector<ScriptId> all_entity_ids(const World& world);

}  // namespace morva::world
