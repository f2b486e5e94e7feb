#pragma once
// One bot's decision for one tick: `drive_bot` turns the bot's view into a whole control input
// with a person's timing — a reaction time before it fights, opponents behind walls given up
// after 1.5 s, pauses to look around, hesitation before jumps, strafing in fights, smoothed aim
// noise — and keeps its memory in the bot's state. Everything random comes from the bot's own
// generators, so a bot with one seed in one world repeats its choices.

#include <cstdint>

#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// The bot's control input for this tick; `sequence` is carried unchanged.
world::ControlInput drive_bot(BotState& bot, const BotView& view, std::uint32_t sequence);

}  // namespace morva::playtest
