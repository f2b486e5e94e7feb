#pragma once
// Where a bot goes when nothing else gives it a goal: it remembers the cells it walked
// through, prefers ground it has not seen, climbs rather than drops, keeps its direction,
// avoids failed hops and ground hidden behind walls, learns floor heights that ended in a
// sudden long move (as a respawn does), sometimes walks over to other players, and turns on
// the spot when it finds nothing. The walking itself is `steer_to`.

#include <cstdint>
#include <optional>

#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// One tick of exploring; none without a foot record or with no ground under a ground state.
std::optional<world::ControlInput> explore_goal(BotState& bot, const BotView& view, bool stuck,
                                                std::uint32_t sequence);

}  // namespace morva::playtest
