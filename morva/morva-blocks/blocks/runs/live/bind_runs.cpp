// The runs block's behaviour: `start`, `cross` (gates in order, laps counted at the line, a
// rolling start at the line), `finish`, `cancel` and the four queries of a player's run.

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/runs/live/course_runs.h"
#include "morva/morva-blocks/blocks/runs/run_records.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// One script call after its arguments are read: the player and course come from the script, while
// the laps and gates come from the course's row. Each call below builds one first, so the rules
// for the shared arguments live in one place.
struct RunCall {
    ScriptId player = 0;
    std::string course;
    std::int64_t laps = 1;
    std::int64_t gates = 0;
};

// Reads the player from argument 0 and the course from argument 1, and gives back the first
// failure as the call's error. An unknown course name is no error here: `course_info` answers one
// lap and no gates, which is how a plain run gets through.
std::expected<RunCall, std::string> run_call(const world::World& world,
                                             std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    std::string course = arg_text(args, 1);
    if (course.empty()) return std::unexpected(std::string("argument 1: expected a course name"));
    const auto [laps, gates] = course_info(world, course);
    return RunCall{*player, std::move(course), laps, gates};
}

// Measured on the world's clock, not real time. The clamp keeps the result from going below zero
// if the clock reads earlier than the stored start, since the events and calls that carry this
// value declare a range from 0.
double seconds_since(const world::World& world, double started) {
    return std::max(0.0, world_seconds(world) - started);
}

// Overwrites a run already under way on the same course, so a second start resets its clock, laps
// and next gate without a `Cancelled` event. `Run` switches to this course even if it was showing
// another one, whose own state stays as it was.
void start_run(world::World& world, const RunCall& c) {
    const RunState state{world_seconds(world), 0, 1};
    set_run_state(world, c.player, c.course, state);
    write_run_component(world, c.player, c.course, c.laps, c.gates, state, false);
    world::emit_event(world, &RunsContext::started, RunChanged{c.player, c.course});
}

// Takes the time from `started` as the caller read it, because the stored state is removed here
// before the event goes out. The script's `finish` and the last line crossing in `cross_call` both
// end a run this way.
double finish_run(world::World& world, const RunCall& c, double started) {
    const double seconds = seconds_since(world, started);
    set_run_state(world, c.player, c.course, std::nullopt);
    // Another course may have started later and taken over `Run`. With "free" started first and
    // "other" second, finishing "free" must leave the component showing "other".
    if (run_course(world, c.player) == c.course) {
        // No state but `keep_course` true: the course name stays on show while the clock, lap and
        // next gate go to zero.
        write_run_component(world, c.player, c.course, c.laps, c.gates, std::nullopt, true);
    }
    world::emit_event(world, &RunsContext::finished, RunFinished{c.player, c.course, seconds});
    return seconds;
}

BlockCallResult start_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    start_run(world, *c);
    return std::optional<Value>{};
}

// Returns true when the crossing counted and false when it came out of turn. Errors are kept for a
// bad argument, a course without gates or a gate number outside the course.
BlockCallResult cross_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    const std::int64_t gate = int_of(item_at(args, 2), 0);
    // Must come before the range check, which would otherwise report the senseless range "1 to 0".
    if (c->gates == 0) {
        return std::unexpected(fmt::format(
            "runs.cross: course \"{}\" has no gates (give it a [[courses]] row with `gates`)",
            c->course));
    }
    if (gate < 1 || gate > c->gates) {
        return std::unexpected(fmt::format("runs.cross: course \"{}\" has gates 1 to {}, not {}",
                                           c->course, c->gates, gate));
    }
    const auto state = run_state(world, c->player, c->course);
    // The last gate is the start and finish line. With 4 gates the line is gate 4; with a single
    // gate, gate 1 is the line, so each crossing after the start completes a lap.
    const bool line = gate == c->gates;
    if (!state) {
        // Without a run only the line counts: it starts the clock with gate 1 next, and does not
        // count as a lap.
        if (!line) return Value::boolean(false);
        start_run(world, *c);
        return Value::boolean(true);
    }
    // A skipped or repeated gate changes nothing, so the player can still go back and take the
    // expected one.
    if (state->next != gate) return Value::boolean(false);
    RunState after = *state;
    if (!line) {
        after.next = gate + 1;
    } else {
        // With 3 laps and `lap` at 1, `done` is 2 and a `Lap` event follows. At the next line
        // crossing `done` is 3 and the run finishes, so the final lap sends `Finished` and no
        // `Lap`.
        const std::int64_t done = state->lap + 1;
        if (done >= c->laps) {
            (void)finish_run(world, *c, state->started);
            return Value::boolean(true);
        }
        // The seconds run from the start of the run, not of this lap, because `started` is left
        // unchanged between laps.
        world::emit_event(world, &RunsContext::lap,
                          RunLap{c->player, c->course, done, seconds_since(world, state->started)});
        after.lap = done;
        after.next = 1;
    }
    // State and component are written together so that `Run` follows the crossing. This also
    // brings this course back on show if `Run` was showing another.
    set_run_state(world, c->player, c->course, after);
    write_run_component(world, c->player, c->course, c->laps, c->gates, after, false);
    return Value::boolean(true);
}

// Ends the run whatever laps or gates are still open, which is how a plain run without gates ends.
// Without a run it returns no value rather than 0, so a script can tell the two apart.
BlockCallResult finish_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    const auto state = run_state(world, c->player, c->course);
    if (!state) return std::optional<Value>{};
    return Value::number(finish_run(world, *c, state->started));
}

// Removes the run without a time. Unlike a finish, it blanks the course name in `Run`, and again
// only when `Run` shows this course.
BlockCallResult cancel_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    if (!run_state(world, c->player, c->course)) return Value::boolean(false);
    set_run_state(world, c->player, c->course, std::nullopt);
    if (run_course(world, c->player) == c->course) {
        write_run_component(world, c->player, c->course, c->laps, c->gates, std::nullopt, false);
    }
    world::emit_event(world, &RunsContext::cancelled, RunChanged{c->player, c->course});
    return Value::boolean(true);
}

BlockCallResult running_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    return Value::boolean(run_state(world, c->player, c->course).has_value());
}

BlockCallResult elapsed_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    const auto state = run_state(world, c->player, c->course);
    if (!state) return std::optional<Value>{};
    return Value::number(seconds_since(world, state->started));
}

// Counts laps done, so it is 0 during the first lap as well as without a run; `running` tells
// those apart.
BlockCallResult lap_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    const auto state = run_state(world, c->player, c->course);
    return Value::integer(state ? state->lap : 0);
}

// A stored run's next gate starts at 1, so 0 here means no run.
BlockCallResult next_gate_call(world::World& world, std::span<const Value> args) {
    auto c = run_call(world, args);
    if (!c) return std::unexpected(c.error());
    const auto state = run_state(world, c->player, c->course);
    return Value::integer(state ? state->next : 0);
}

}  // namespace

// The names match the functions listed in `declare_runs_block`, and the context holds the rows and
// event handles that the calls above use.
void bind_runs(BlockBinder& b) {
    b.context<RunsContext>(resolve_runs_context);
    b.view("start", start_call);
    b.view("cross", cross_call);
    b.view("finish", finish_call);
    b.view("cancel", cancel_call);
    b.view("running", running_call);
    b.view("elapsed", elapsed_call);
    b.view("lap", lap_call);
    b.view("nextGate", next_gate_call);
}

}  // namespace morva::blocks
