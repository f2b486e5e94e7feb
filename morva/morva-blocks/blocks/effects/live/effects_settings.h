#pragma once
// The effects block's settings as its context holds them (the defaults when the game does not
// use the block), and the readers of a call's optional arguments that the block's handlers
// share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The world's effects settings (the defaults when the game does not use the block), read in
/// place; valid as the world's contexts are.
const EffectsSettings& read_effects_settings(const world::World& world);

/// Whether the game's effects play stock cues on other blocks' events.
bool effects_auto_on(const world::World& world);

/// Whether the game's effects make sounds.
bool effects_sounds_on(const world::World& world);

/// The first item of the optional (list of at most one) argument at `index`; null when the
/// argument is missing, not a list or empty.
const Value* optional_arg(std::span<const Value> arguments, std::size_t index);

/// The optional argument's number (an integer converted); none when absent or another kind.
std::optional<double> optional_number(std::span<const Value> arguments, std::size_t index);

/// The template "{block}.{function} is server-only" filled with "effects" and the function.
std::string effects_server_only(std::string_view function);

}  // namespace morva::blocks
