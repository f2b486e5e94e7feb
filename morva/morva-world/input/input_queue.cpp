#include "morva/morva-world/input/input_queue.h"

#include <limits>

// The primary and interact buttons arrive as held state (1 while the button is down), and the
// press edges (primary presses, interact routing, item use, throws) compare one tick's state
// with the last. A gap between inputs is therefore no release: the repeat keeps both buttons as
// the last taken input held them, so a client whose inputs come more slowly than the tick still
// shows one edge per press. Only `jump` and the press are cleared from the repeat template, and
// 31 idle ticks let go of the buttons with the rest of the held state.
//
// A client's jump flag is held state too (set on every input while the key is down), where the
// move and the "jump" press read `jump` as a press: an arriving input whose jump flag the input
// before it had set already is no new press. So a held jump is one jump whether the inputs come
// at the tick or more slowly, a gap repeated with `jump` cleared never makes the next input a
// press, and a bot that presses on every other input still presses each time.

namespace morva::world {

namespace {

constexpr std::uint32_t starve_misses = 30;
constexpr std::uint32_t idle_stop_ticks = 31;
constexpr std::uint8_t catch_up_streak = 15;

bool same_presses(const ControlInput& a, const ControlInput& b) {
    return a.held_actions == b.held_actions && a.jump == b.jump && a.primary == b.primary &&
           a.interact == b.interact;
}

void drop_oldest(InputQueue& queue) {
    queue.head = static_cast<std::uint8_t>((queue.head + 1) % queue.waiting.size());
    --queue.count;
}

}  // namespace

void push_input(InputQueue& queue, const ControlInput& arriving) {
    queue.idle_ticks = 0;
    const ControlInput previous = queue.last_arrival;
    queue.last_arrival = arriving;
    ControlInput input = arriving;
    if (previous.jump) input.jump = 0;
    if (queue.owed > 0) {
        // A release of primary or interact changes the held state, so it is no plain repeat.
        bool plain = input.press.kind == no_press && input.jump == 0 && input.primary == 0 &&
                     input.interact == 0 && previous.primary == 0 && previous.interact == 0 &&
                     input.held_actions == previous.held_actions;
        if (plain) {
            --queue.owed;
            queue.repeat.stick = input.stick;
            queue.repeat.yaw = input.yaw;
            queue.repeat.pitch = input.pitch;
            queue.repeat.jump_held = input.jump_held;
            queue.repeat.flag = input.flag;
            return;
        }
        queue.owed = 0;
    }
    queue.at(queue.count) = input;
    ++queue.count;
    if (queue.count > input_queue_depth) {
        const ControlInput dropped = queue.at(0);
        drop_oldest(queue);
        ControlInput& next = queue.at(0);
        next.jump = (next.jump || dropped.jump) ? 1 : 0;
        next.primary = (next.primary || dropped.primary) ? 1 : 0;
        next.interact = (next.interact || dropped.interact) ? 1 : 0;
        next.held_actions |= dropped.held_actions;
        if (next.press.kind == no_press) next.press = dropped.press;
    }
}

ControlInput next_input(InputQueue& queue) {
    std::size_t backlog = queue.primed ? 2 : 1;
    if (queue.count > backlog) {
        if (queue.surplus_streak < 255) ++queue.surplus_streak;
        if (queue.surplus_streak >= catch_up_streak && queue.at(0).press.kind == no_press &&
            same_presses(queue.at(0), queue.at(1))) {
            drop_oldest(queue);
            queue.surplus_streak = 0;
        }
    } else {
        queue.surplus_streak = 0;
    }
    if (queue.count > 0) {
        ControlInput taken = queue.at(0);
        drop_oldest(queue);
        queue.misses = 0;
        queue.starved = false;
        queue.repeat = taken;
        queue.repeat.press = Press{};
        queue.repeat.jump = 0;
        return taken;
    }
    if (!queue.starved) {
        ++queue.misses;
        if (queue.misses > starve_misses) {
            queue.starved = true;
            queue.owed = 0;
        } else if (queue.primed) {
            ++queue.owed;
        } else {
            queue.primed = true;
        }
    }
    if (queue.idle_ticks < std::numeric_limits<std::uint32_t>::max()) ++queue.idle_ticks;
    if (queue.idle_ticks >= idle_stop_ticks) {
        queue.repeat.stick = Stick{};
        queue.repeat.jump_held = 0;
        queue.repeat.held_actions = 0;
        queue.repeat.primary = 0;
        queue.repeat.interact = 0;
    }
    return queue.repeat;
}

void reset_input_queue(InputQueue& queue, float yaw, float pitch) {
    ControlInput still;
    still.yaw = yaw;
    still.pitch = pitch;
    still.tick = queue.repeat.tick;
    queue = InputQueue{};
    queue.repeat = still;
    queue.last_arrival = still;
}

}  // namespace morva::world
