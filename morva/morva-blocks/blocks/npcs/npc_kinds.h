#pragma once
// The npcs block's outfit presets and the settings check of the NPC kinds' outfits and weapons.

#include <optional>
#include <span>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The outfit presets an NPC kind may name, in their fixed order.
inline constexpr std::string_view npc_outfit_presets[] = {
    "zombie",   "skeleton", "brute",  "guard", "knight",
    "merchant", "villager", "wizard", "chef",  "robot"};

/// The position of the outfit preset of that name in `npc_outfit_presets`, or none.
std::optional<std::size_t> npc_outfit(std::string_view name);

/// Warns of NPC kinds whose outfit names no preset or whose weapon the weapons block lacks.
void check_npc_kinds(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin> pins,
                     dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
