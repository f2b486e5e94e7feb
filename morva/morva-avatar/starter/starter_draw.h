#pragma once
// The seeded starter look: a SplitMix64 draw that depends only on its seed. A starter figure
// wears a hat half of the time, a face accessory a fifth and shoes a third of the time, never a
// back accessory and only starter rows; its shirt and trousers differ from each other and from
// its body colour.

#include <cstdint>
#include <span>
#include <string_view>

#include "morva/morva-avatar/starter/accessories.h"
#include "morva/morva-avatar/starter/avatar_look.h"

namespace morva::avatar {

/// The draw's generator: one step adds 0x9E3779B97F4A7C15 to the state and mixes it.
std::uint64_t splitmix64_next(std::uint64_t& state);

/// One palette index from `from` (inclusive) to `to` (exclusive) that is not in `taken`; one
/// step.
std::uint8_t pick_palette_index(std::uint64_t& state, std::uint8_t from, std::uint8_t to,
                                std::span<const std::uint8_t> taken);

/// The id of one starter accessory of the slot, in catalogue order; one step.
std::string_view pick_starter_accessory(std::uint64_t& state, AccessorySlot slot);

/// The starter look of `seed`.
AvatarLook random_starter_avatar(std::uint64_t seed);

}  // namespace morva::avatar
