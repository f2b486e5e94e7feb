// Task queue insertion, handler records and the conversion of seconds to ticks.

#include "dravo/dravo-script/host/script_state.h"

#include <cmath>
#include <limits>

namespace dravo::script {

// Holds the small operations on the shared script state that natives and the run loop build on.
// Tasks enter the queue under a due tick and a rising sequence number, with delays turned into
// ticks and sums held at the largest value. Handlers are filed under the running script, and the
// UI books are made when first asked for.
const char* kind_name(ScriptErrorKind kind) {
    switch (kind) {
        case ScriptErrorKind::Compile:
            return "Compile";
        case ScriptErrorKind::Runtime:
            return "Runtime";
        case ScriptErrorKind::Timeout:
            return "Timeout";
        case ScriptErrorKind::Memory:
            return "Memory";
        case ScriptErrorKind::Paused:
            return "Paused";
    }
    return "Runtime";
}

void schedule_at(TaskQueue& queue, std::uint64_t due, std::size_t script, TaskAction action) {
    // The sequence number makes every key unique and orders tasks of equal due tick: two tasks due
    // at tick 40 sort in the order they were queued.
    queue.entries.emplace(std::pair{due, queue.next_sequence},
                          ScheduledTask{script, std::move(action)});
    ++queue.next_sequence;
}

std::uint64_t seconds_to_ticks(double seconds, std::uint32_t tick_hz) {
    // The small subtraction absorbs rounding noise: 0.07 s at 100 Hz multiplies to slightly over 7
    // and must give 7, not 8. A true fraction still rounds up, so 0.12 s at 20 Hz is 2.4 and gives
    // 3.
    double ticks = std::ceil(seconds * static_cast<double>(tick_hz) - 1e-9);
    std::uint64_t whole = 0;
    if (std::isnan(ticks) || ticks <= 0) {
        whole = 0;
    } else if (ticks >= 18446744073709551616.0) {
        // Converting a double of 2^64 or more, infinity included, to this type would be undefined.
        whole = std::numeric_limits<std::uint64_t>::max();
    } else {
        whole = static_cast<std::uint64_t>(ticks);
    }
    return whole == 0 ? 1 : whole;
}

std::optional<std::string> add_event_handler(ScriptState& state, std::string source,
                                             std::string event, luau::Ref function) {
    if (!state.current_script) return "event handlers need a running script";
    state.block_handlers.push_back(
        {std::move(source), std::move(event), std::move(function), *state.current_script});
    return std::nullopt;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = a + b;
    // An unsigned sum wraps on overflow and is then smaller than either operand.
    return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace dravo::script

namespace dravo::script {

morva::gameui::MenuBook& menu_book(ScriptState& state) {
    if (!state.menu_book) state.menu_book = morva::gameui::new_menu_book(state.tick_hz);
    return *state.menu_book;
}

morva::gameui::PanelBook& panel_book(ScriptState& state) {
    if (!state.panel_book) {
        // Side and tick rate are read only here; changing them later does not remake the book.
        state.panel_book = state.client_side ? morva::gameui::new_client_panel_book(state.tick_hz)
                                             : morva::gameui::new_server_panel_book(state.tick_hz);
    }
    return *state.panel_book;
}

}  // namespace dravo::script
