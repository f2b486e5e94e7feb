#pragma once
// The room tick: everything the room does once per game tick, in a fixed order — the block
// clocks, the fill rule, the game step, the script problems and log lines, the save traffic,
// the platform pass, the game's outputs and the world updates to the sessions, the live script
// errors, the hosted players line and the metrics line. Nothing in it waits or fails: problems
// become lines.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace dravo::game {
struct TickOutput;
}

namespace dravo::server {

struct Room;

/// One tick of the room.
void room_tick(Room& room);

/// The parts of the room tick, in their order: the block clocks and the fill rule, the game
/// step, the lines with the saves and the platform pass, the game's outputs, the world updates
/// (built, encoded and queued), and everything after them.
enum class TickStage : std::uint8_t { Clocks, Step, Lines, Outputs, Updates, After };
inline constexpr std::size_t tick_stage_count = 6;

/// The calling thread's CPU time spent in each part of the room ticks that ran while these
/// were set, and the scripts' share of the game steps.
struct TickStageTimes {
    std::array<std::chrono::nanoseconds, tick_stage_count> spent{};
    std::chrono::nanoseconds scripts{0};
    std::uint64_t ticks = 0;
    /// A count the caller keeps (a bench's heap allocations), read at every stage mark when
    /// set; `counted` is its growth in each stage.
    std::uint64_t (*count)() = nullptr;
    std::array<std::uint64_t, tick_stage_count> counted{};
};

/// The stage times that the room ticks of the calling thread add to from now on; null (the
/// default) times nothing and reads no clock.
void set_tick_stage_times(TickStageTimes* times);

/// Calls the "setClock" function of the quests and then the leaderboards block, when the game
/// uses them, with `now_unix`; a failure is a warning on standard error only.
void set_block_clocks(Room& room, std::int64_t now_unix);

/// When the live script errors changed: every studio editor gets them (none without a studio).
void send_live_errors(Room& room);

/// Each script problem of the tick as "script error in {}", printed and kept as a live error;
/// each log line on standard output and in the line feed.
void report_tick_lines(Room& room, const game::TickOutput& out);

}  // namespace dravo::server
