#pragma once
// The player controller block: the settings every player's move reads, the player's replicated
// components, the movement components of parts and volumes, its events, script calls and the
// rules by which a client's mirror world treats its own player's movement state.

#include <optional>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The player_controller descriptor, built anew at each call.
BlockDescriptor declare_player_controller_block();

/// The eight movement components in order: Motion, Climbable, Water, LaunchPad, MoveModifier,
/// Pushes, Linger, Lingering.
std::vector<BlockComponent> movement_components();

/// Whether two `Player` value lists differ in their frozen flag (`PlayerRecord::frozen`; a
/// missing list, a shorter one or another variant there counts as not frozen).
bool player_differs(const std::optional<ValueList>& old_values,
                    const std::optional<ValueList>& new_values);

}  // namespace morva::blocks
