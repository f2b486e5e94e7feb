/*
 * Walks a stack of command lists and hands out at most one command per call of next_event_step. A
 * command that waits is also stored in the run, and further calls report Waiting until
 * resume_waiting_event clears it. The answer given there may push a chosen branch on the stack or
 * empty the stack, which ends the run.
 */
#include "morva/morva-rpg/events/event_run.h"

namespace morva::rpg {
namespace {

/// Texts, choices, battles, shops and inns: they wait on a normal page and are skipped on a
/// parallel one.
bool is_dialogue(CommandKind kind) {
    switch (kind) {
        case CommandKind::Text:
        case CommandKind::Choice:
        case CommandKind::Battle:
        case CommandKind::Shop:
        case CommandKind::Inn:
            return true;
        default:
            return false;
    }
}

bool waits(const EventCommand& c) {
    if (is_dialogue(c.kind)) return true;
    // A Script waits whatever its fields say, while a Move waits only if its own flag is set.
    if (c.kind == CommandKind::Wait || c.kind == CommandKind::Script) return true;
    return c.kind == CommandKind::Move && c.wait;
}

}  // namespace

EventRun new_event_run(std::vector<EventCommand> commands, bool parallel) {
    EventRun run;
    run.frames.push_back(RunFrame{std::move(commands), 0});
    run.parallel = parallel;
    return run;
}

RunStep next_event_step(EventRun& run) {
    if (run.waiting) {
        run.steps = 0;
        return RunStep{RunStep::Kind::Waiting, std::nullopt};
    }
    for (;;) {
        if (run.frames.empty()) return RunStep{RunStep::Kind::Done, std::nullopt};
        RunFrame& top = run.frames.back();
        // The position was moved on before a branch was pushed, so once the branch is popped the
        // list below continues after its choice.
        if (top.position >= top.commands.size()) {
            run.frames.pop_back();
            continue;
        }
        // Skipped commands count too, so a long parallel page of texts still yields. After 64
        // commands one call returns Yield, and the next call takes the 65th.
        if (run.steps >= event_burst) {
            run.steps = 0;
            return RunStep{RunStep::Kind::Yield, std::nullopt};
        }
        const EventCommand& command = top.commands[top.position];
        ++top.position;
        ++run.steps;
        if (run.parallel && is_dialogue(command.kind)) continue;
        if (waits(command)) {
            run.steps = 0;
            run.waiting = command;
            return RunStep{RunStep::Kind::Wait, command};
        }
        return RunStep{RunStep::Kind::Perform, command};
    }
}

void resume_waiting_event(EventRun& run, const RunAnswer& answer) {
    if (!run.waiting) return;
    const EventCommand command = std::move(*run.waiting);
    run.waiting.reset();
    // Any other answer, or an index past the last branch, pushes nothing and the run goes on after
    // the choice.
    if (command.kind == CommandKind::Choice && answer.kind == RunAnswer::Kind::Picked &&
        answer.index < command.branches.size()) {
        run.frames.push_back(RunFrame{command.branches[answer.index], 0});
        return;
    }
    if (command.kind == CommandKind::Battle && answer.kind == RunAnswer::Kind::Lost &&
        command.on_defeat != "continue") {
        // With no frames left the next step returns Done.
        run.frames.clear();
    }
}

}  // namespace morva::rpg
