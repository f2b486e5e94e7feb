#pragma once
// Finding a player's own event copies: the records it owns, the copy standing on a tile, the
// copies as (map, entity, event) texts, the prompt word of the copy on a tile, and whether a
// solid copy stands on a tile (the event test of a step).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "morva/morva-kit-rpg/world/event_copies.h"

namespace morva::kit_rpg {

/// A tile of a map (x, y).
using Tile = std::pair<std::int32_t, std::int32_t>;

/// A float made a whole number with saturation; not a number gives 0.
std::int32_t saturated_tile(float v);

/// The records the player owns, in order; on a mirror world every record with an owner.
std::vector<EventPhase> own_event_copies(const world::World& world,
                                         std::span<const EventPhase> copies,
                                         std::uint32_t player);

/// Phase records found for one player: held in place by the copy index when it answers, else
/// read anew and kept here. Valid until the index is next rebuilt.
class PhaseRecords {
  public:
    explicit PhaseRecords(std::span<const EventPhase> held) : held_(held) {}
    explicit PhaseRecords(std::vector<EventPhase> read) : read_(std::move(read)), own_(true) {}
    std::span<const EventPhase> records() const {
        return own_ ? std::span<const EventPhase>(read_) : held_;
    }

  private:
    std::span<const EventPhase> held_;
    std::vector<EventPhase> read_;
    bool own_ = false;
};

/// `own_event_copies` of every current record: from the index's owner groups when it answers.
PhaseRecords own_event_phases(const world::World& world, std::uint32_t player);

/// The first copy on the map `place` whose entity stands in the tile: its event id and
/// entity.
std::optional<std::pair<std::string, world::ScriptId>> event_copy_at(
    const world::World& world, std::string_view place, std::span<const EventPhase> copies,
    Tile tile);

/// For each entity in order whose component of the kind has two texts first: (first text,
/// entity, second text).
std::vector<std::tuple<std::string, world::ScriptId, std::string>> component_texts(
    std::span<const world::ScriptId> entities, const world::World& world, world::KindIndex kind);

/// The copies' `MapEvent` texts as (map id, entity, event id).
std::vector<std::tuple<std::string, world::ScriptId, std::string>> event_copy_list(
    const world::World& world, std::span<const EventPhase> copies);

/// The event id and prompt of the player's own copy on the tile of the map the player stands
/// on, when that prompt is a non-empty text.
std::optional<std::pair<std::string, std::string>> event_prompt_at(const world::World& world,
                                                                   std::uint32_t player,
                                                                   Tile tile);

/// Whether a solid copy the player may meet (its own or an unowned one; on a mirror world any)
/// stands on the tile of the map's copy.
bool solid_event_on_tile(const world::World& world, std::span<const EventPhase> copies,
                         std::string_view map, std::uint32_t player, std::uint32_t copy,
                         Tile tile);

}  // namespace morva::kit_rpg
