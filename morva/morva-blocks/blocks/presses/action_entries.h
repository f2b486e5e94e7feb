#pragma once
// The game actions that move their presser, as a predicting client applies them: each action's
// `when`, declared move and cooldown.

#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

/// One game action's press.
struct ActionEntry {
    std::string id;
    /// "any", "grounded", "airborne" or another text as written.
    std::string when = "any";
    DeclaredMove move;
    /// Seconds; at least 0.
    double cooldown = 0;
    bool operator==(const ActionEntry&) const = default;
};

/// One entry per action with at least one press field, in action order: a `move` that does not
/// read is the neutral move, a `cooldown` that is not a number of at least 0 is 0, a `when`
/// that is not text is "any".
std::vector<ActionEntry> action_entries(std::span<const dravo::package::ActionDef> actions);

}  // namespace morva::blocks
