#pragma once
// The part of a bot's held-action mask that comes from the game's actions themselves: sprint
// when its goal is far, a crouch in the last second of every 15, each other action once in
// turn 6 s into every 12 s, usable abilities on even ticks in a fight, and "ready" every 2 s
// while the lobby waits for the bot. Only the first 32 action ids count (bit i is action i).

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-playtest/sight/view.h"

namespace morva::playtest {

/// The held-action bits of the game's move, other, ability and ready actions for this tick.
std::uint32_t action_buttons(const BotView& view, bool moving, bool far, bool threat);

/// Indices below min(32, count) of non-empty ids other than "sprint", "crouch" and "ready".
std::vector<std::uint32_t> other_action_indices(const std::vector<std::string>& actions);

/// The first index below min(32, count) holding exactly `id`; none otherwise.
std::optional<std::uint32_t> action_index(const std::vector<std::string>& actions,
                                          std::string_view id);

/// The mask bit of `id`; 0 when it is not among the first 32 actions.
std::uint32_t action_bit(const std::vector<std::string>& actions, std::string_view id);

}  // namespace morva::playtest
