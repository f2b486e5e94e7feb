#pragma once
// The routing of interact presses: in the tick a player's interact button goes down, the press
// table is walked once from position 0 and the first handler that claims wins; the claim is
// kept for that tick in the player's `Interact`, so every block that asks in the same tick sees
// the same answer, even after an earlier one changed what the handlers would now see. Blocks act
// on a claim only when its kind is theirs. A held button routes nothing more until it is
// released and pressed again; a spectator's press is never routed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-world/world.h"

namespace morva::world {

using blocks::PressClaim;
using blocks::PressHandler;

/// The press state of one player (a store component only the routing reads and writes).
struct Interact {
    /// The claim routed at the last evaluation.
    std::optional<PressClaim> claim;
    /// The world tick of the last evaluation.
    std::uint32_t tick = 0;
    /// Whether the interact button was held at the last evaluation.
    bool pressed = false;
};

/// A claim with the label its handler gave.
struct PressWalk {
    PressClaim claim;
    std::string label;
    bool operator==(const PressWalk&) const = default;
};

/// Puts the handler at a position of the world's press table (creating the table); the kit
/// position and positions past the table are left alone.
void set_press_handler(World& world, std::size_t position, PressHandler handler);

/// The first claim of the press table for the player, positions 0 to 17 in order, the kit
/// position trying each installed kit's press handler in installation order; none when no
/// handler claims. No press, cache or mode is looked at.
std::optional<PressWalk> walk_press_table(const World& world, ScriptId player);

/// The claim of the press the player started in this tick, or none; evaluated once a tick per
/// player (the first asker stores it in the player's `Interact`). None and nothing stored for
/// an id without an entity.
std::optional<PressClaim> current_interaction(World& world, ScriptId player);

/// The label of what pressing interact would do now (the bots' look ahead): the walk's first
/// label, without press, cache or edge; none for a spectator.
std::optional<std::string> first_press_claim(const World& world, ScriptId player);

/// Whether the player's claim of this tick is the kit handler registered under exactly that
/// name.
bool interaction_is(World& world, ScriptId player, std::string_view name);

/// The interact block's system: every joined player's claim evaluated once, ascending ids.
void interact_owner(World& world);

}  // namespace morva::world
