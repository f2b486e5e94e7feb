#pragma once
// The facing words and their two numberings: walking and start spots count down 0, up 1,
// left 2, right 3; the saved adventure counts up 0, down 1, left 2, right 3. A facing moves
// between the two only through its word.

#include <cstdint>
#include <optional>
#include <string_view>

#include "morva/morva-rpg/adventure/adventure.h"

namespace morva::rpg {

/// The walking number of "down", "up", "left" or "right"; any other word none.
std::optional<std::uint8_t> facing_from_word(std::string_view word);

/// The saved facing of "up", "down", "left" or "right"; any other word none.
std::optional<Facing> saved_facing_from_word(std::string_view word);

/// "up", "down", "left" or "right".
std::string_view facing_word(Facing facing);

/// The saved facing of a walking number (0 to 3), or none past 3.
std::optional<Facing> facing_of_walking(std::uint8_t walking);

}  // namespace morva::rpg
