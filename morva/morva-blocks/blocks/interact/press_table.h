#pragma once
// The press table of the interact block: which feature a player's interact press belongs to.
// Eighteen fixed positions, each with the kind of feature it stands for; position 5 stands for
// the press handlers of the installed genre kits. The handlers themselves are filled into a
// world when it is installed (an empty position claims nothing).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The feature that claimed an interact press, 0 to 15.
using PressKind = std::uint8_t;

/// The press kinds by feature.
namespace press_kind {
inline constexpr PressKind vehicle_seat = 0;
inline constexpr PressKind sit = 1;
inline constexpr PressKind carry = 2;
inline constexpr PressKind prompt = 3;
inline constexpr PressKind interaction_move = 4;
inline constexpr PressKind kit = 5;
inline constexpr PressKind puzzle_input = 6;
inline constexpr PressKind shop = 7;
inline constexpr PressKind pet_egg = 8;
inline constexpr PressKind door = 9;
inline constexpr PressKind disguise = 10;
inline constexpr PressKind npc_talk = 11;
inline constexpr PressKind crafting = 12;
inline constexpr PressKind resource_node = 13;
inline constexpr PressKind plot = 14;
inline constexpr PressKind trade = 15;
}  // namespace press_kind

/// A routed press: the kind, and for a kit's claim (kind 5) the kit's name (empty otherwise).
struct PressClaim {
    PressKind kind = 0;
    std::string kit;
    bool operator==(const PressClaim&) const = default;
};

/// One press handler: the label of what the player's press would do now, or none when it does
/// not claim. Handlers only read the world.
using PressHandler = std::function<std::optional<std::string>(const world::World&, ScriptId)>;

/// Positions of the press table.
inline constexpr std::size_t press_table_size = 18;

/// The position that stands for the kits' press handlers.
inline constexpr std::size_t kit_press_position = 5;

/// The kind of each position, in walk order. Kinds 1 and 2 come twice, so that standing up and
/// dropping come early and sitting down and picking up late.
inline constexpr std::array<PressKind, press_table_size> press_table_kinds = {
    0, 1, 2, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};
static_assert(press_table_kinds[kit_press_position] == press_kind::kit);

/// Named positions that this engine fills.
namespace press_position {
inline constexpr std::size_t vehicle_seat = 0;
inline constexpr std::size_t stand_or_sit = 1;
inline constexpr std::size_t drop = 2;
inline constexpr std::size_t prompt = 3;
inline constexpr std::size_t interaction_move = 4;
inline constexpr std::size_t grab = 6;
inline constexpr std::size_t puzzle_input = 7;
inline constexpr std::size_t shop = 8;
inline constexpr std::size_t pet_egg = 9;
inline constexpr std::size_t door = 10;
inline constexpr std::size_t disguise = 11;
inline constexpr std::size_t npc_talk = 12;
inline constexpr std::size_t crafting = 13;
inline constexpr std::size_t resource_node = 14;
inline constexpr std::size_t plot = 15;
inline constexpr std::size_t trade = 16;
inline constexpr std::size_t seat_nearby = 17;
}  // namespace press_position

/// The world's press table (a store resource): one handler slot per position; the slot of the
/// kit position stays empty.
struct PressTable {
    std::array<PressHandler, press_table_size> handlers;
};

}  // namespace morva::blocks
