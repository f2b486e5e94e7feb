#pragma once
// The run of one started map-event page for one player: which command comes next, which make
// the run wait, how a run resumes with the answer to what it waited for, and the limit of 64
// commands in a row that keeps one run from taking a whole tick.

#include <cstdint>
#include <optional>
#include <vector>

#include "morva/morva-rpg/events/event_command.h"

namespace morva::rpg {

/// Commands taken in a row before a run yields.
inline constexpr std::uint32_t event_burst = 64;

/// One command list and the position in it.
struct RunFrame {
    std::vector<EventCommand> commands;
    std::size_t position = 0;
    bool operator==(const RunFrame&) const = default;
};

struct EventRun {
    /// The page's commands at the bottom, a chosen branch above; the top frame runs.
    std::vector<RunFrame> frames;
    std::optional<EventCommand> waiting;
    /// Commands taken since the run last waited or yielded.
    std::uint32_t steps = 0;
    /// The page runs in parallel: texts, choices, battles, shops and inns are skipped.
    bool parallel = false;
    bool operator==(const EventRun&) const = default;
};

/// The result of one step.
struct RunStep {
    enum class Kind : std::uint8_t { Perform, Wait, Waiting, Yield, Done };
    Kind kind = Kind::Done;
    /// Perform, Wait: the command to carry out.
    std::optional<EventCommand> command;
};

/// What ended a wait.
struct RunAnswer {
    enum class Kind : std::uint8_t { Continue, Picked, Won, Fled, Lost };
    Kind kind = Kind::Continue;
    /// Picked: the option from 0.
    std::uint32_t index = 0;
};

EventRun new_event_run(std::vector<EventCommand> commands, bool parallel);

/// The next step of the run.
RunStep next_event_step(EventRun& run);

/// Ends the wait with the answer; nothing when the run is not waiting.
void resume_waiting_event(EventRun& run, const RunAnswer& answer);

}  // namespace morva::rpg
