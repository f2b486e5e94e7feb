#pragma once
// The effects block's settings as one record (defaults in the fields), read from the game's
// resolved `[blocks.effects]` values by the positions the declaration gives them; a value of
// another type keeps its default and a negative count reads as 0. Also the readers of a call's
// optional arguments that the block's handlers share.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The positions of the effects settings in the declaration (a test checks them by name).
namespace effects_setting {
inline constexpr std::size_t max_tweens = 0;
inline constexpr std::size_t max_emitters = 1;
inline constexpr std::size_t sounds = 2;
inline constexpr std::size_t music_volume = 3;
inline constexpr std::size_t auto_cues = 4;
}  // namespace effects_setting

/// The game's effects settings.
struct EffectsSettings {
    /// The most parts tweening at once.
    std::uint64_t max_tweens = 256;
    /// The most emitters a client draws at once.
    std::uint64_t max_emitters = 64;
    /// The game's music level (0 to 1) until a script sets one.
    float music_volume = 0.6f;
    /// False silences every sound of the block.
    bool sounds = true;
    /// Whether other blocks' events play stock cues.
    bool auto_cues = true;
};

/// The world's effects settings, read afresh; never fails.
EffectsSettings read_effects_settings(const world::World& world);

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
