#pragma once
// What a player could do with the puzzle inputs: the press label of the input the player aims
// at (the press table's puzzle position), and for the playtest bots the inputs they could press
// now and the plates still waiting to be stood on.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The label of the Button, Lever or Keyhole the player aims at within the press reach: a
/// non-blank `label`, else "Press", "Pull" (a lever off) or "Push" (on); a keyhole "Use" or
/// "Needs", a blank and the item's display name (its id without an `[[items]]` entry). A used
/// keyhole claims nothing.
std::optional<std::string> puzzle_input_prompt(const world::World& world, ScriptId player);

/// The bots' view of a player's puzzle: the positions of the Buttons, Levers and Keyholes the
/// player could press (keyholes unused and with their item held), then the points half a
/// part's height above each Plate whose node is off.
struct PuzzleBotInputs {
    std::vector<schema::Vec3> presses;
    std::vector<schema::Vec3> plates;
    bool operator==(const PuzzleBotInputs&) const = default;
};

PuzzleBotInputs puzzle_input_for_bot(const world::World& world, ScriptId player);

/// The signature under which the block registers `puzzle_input_for_bot` as the bots' query of
/// that name.
using PuzzleBotQuery = PuzzleBotInputs (*)(const world::World&, ScriptId);

}  // namespace morva::blocks
