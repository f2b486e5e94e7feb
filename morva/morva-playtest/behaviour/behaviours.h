#pragma once
// The behaviours the bot driver tries in its order, each a control input or no decision:
// walking to the goal a tutorial or waypoint shows (remembered for 4 s after it vanishes),
// playing with grabbables (struggling when carried, throwing when carrying, picking up), using
// press points and plates, and the tick action (quick-slot uses, build placements) that is
// merged into the walking behaviours, with what a tutorial card asks to press.

#include <cstdint>
#include <optional>

#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-playtest/state/bot_state.h"

namespace morva::playtest {

/// The tick's action: an optional press and the interact and primary flags.
struct TickAction {
    std::optional<world::Press> action;
    bool interact = false;
    bool primary = false;
    bool operator==(const TickAction&) const = default;
};

/// What a tutorial card asks to press this tick: a mask bit and three flags.
struct TutorialPresses {
    std::uint32_t mask = 0;
    bool jump = false;
    bool primary = false;
    bool interact = false;
};

/// The pointer kind of a tutorial card that names an action to press.
inline constexpr std::uint8_t pointer_action = 1;
/// The pointer kind of a tutorial card that names a menu choice.
inline constexpr std::uint8_t pointer_menu_item = 6;

std::optional<world::ControlInput> go_to_goal(BotState& bot, const BotView& view, bool stuck,
                                              std::uint32_t sequence);
std::optional<world::ControlInput> play_with_grabbables(BotState& bot, const BotView& view,
                                                        bool stuck, std::uint32_t sequence);
std::optional<world::ControlInput> use_press_points(BotState& bot, const BotView& view, bool stuck,
                                                    std::uint32_t sequence);
TickAction pick_tick_action(BotState& bot, const BotView& view);
void merge_tick_action(const TickAction& tick, const BotView& view, world::ControlInput& input);
void merge_tick_action_marked(BotState& bot, const TickAction& tick, const BotView& view,
                              world::ControlInput& input);
TutorialPresses tutorial_press(const BotView& view);

/// The press rule of press points: whether interact may be pressed now (facing, `can_press`,
/// the delay since the last press), recording the press.
bool press_now(BotState& bot, const BotView& view, bool facing);

}  // namespace morva::playtest
