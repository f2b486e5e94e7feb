#pragma once
// Readers of a block call's arguments (by position, never failing where a text is read) and
// small world lookups that block code shares.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The argument at `index` when it is a `Str`, else the empty text.
std::string arg_text(std::span<const Value> arguments, std::size_t index);

/// The joined player's script id the argument at `index` names, or "argument {}: expected a
/// player entity" (no argument, another kind, an empty entity) or "entity {} is not a player".
std::expected<ScriptId, std::string> arg_player(const world::World& world,
                                                std::span<const Value> arguments,
                                                std::size_t index);

/// The integer a block call answered; none for an error, no answer or another kind.
std::optional<std::int64_t> int_answer(const BlockCallResult& answer);

/// The world time (s): the tick divided by the tick rate.
double world_seconds(const world::World& world);

// The two reads by name below are for tests, fuzzers and benches, which hold no context; block
// code reads kinds through its context.

/// The registry's component kind of exactly that name, if any.
std::optional<std::uint16_t> component_kind_id(const world::World& world, std::string_view name);

/// The ids of the entities holding the kind of that name, ascending; empty without the kind.
std::vector<ScriptId> named_component_holders(const world::World& world, std::string_view name);

/// The offset (m) turned by the orientation a `Transform`'s values hold: its rotation when the
/// third value is a usable rotation, else a turn by its yaw (radians) about the vertical axis.
std::array<float, 3> turn_by_transform(std::span<const Value> transform,
                                       std::array<float, 3> offset);

/// One text per item of the list at `index` (an item that is not a text gives the empty text);
/// empty when the value is missing or not a list.
std::vector<std::string> arg_text_list(std::span<const Value> values, std::size_t index);

/// A point in a part's frame: the point less the part's position, turned back by the part's
/// orientation (`transform_rotation`), with the part's half size (m). None without a
/// `Transform` and a `Part` whose size is a vector.
struct PartLocal {
    std::array<float, 3> point{};
    std::array<float, 3> half{};
};
std::optional<PartLocal> part_local_point(const world::World& world, ScriptId part,
                                          std::array<float, 3> point);

}  // namespace morva::blocks
