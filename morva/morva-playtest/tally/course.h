#pragma once
// How far a probe's bots get on a checkpoint course: the checkpoints each bot reaches (the
// `respawn` block's `CheckpointReached` events), how long bots stay between checkpoints and
// where they fall back (moves of more than 6 m in one tick). Fed once per game tick; at the end
// `course_report` gives three summary lines and a finding for every stay above five minutes,
// both empty when no bot ever reached a checkpoint.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/blocks/event_handle.h"
#include "morva/morva-schema/value.h"

namespace morva::playtest {

using schema::Vec3;

/// One bot's way along the course.
struct BotProgress {
    std::optional<Vec3> last_position;
    /// Where the bot was just before its latest fall since its current checkpoint.
    std::optional<Vec3> fall_point;
    std::int64_t current = 0;
    std::int64_t furthest = 0;
    /// Tick the bot reached its current checkpoint.
    std::uint32_t since = 0;
};

/// A finished stay between checkpoints.
struct StayRecord {
    std::optional<Vec3> fall_point;
    /// 0 for the first bot.
    std::uint64_t bot = 0;
    std::int64_t checkpoint = 0;
    std::uint32_t ticks = 0;
};

/// The course tally of one run.
struct CourseTally {
    std::vector<BotProgress> progress;
    std::vector<StayRecord> stays;
    /// Bots that reached each checkpoint as their new furthest.
    std::map<std::int64_t, std::uint32_t> reached;
    /// Falls while bots stood at each checkpoint.
    std::map<std::int64_t, std::uint32_t> falls;
    bool seen = false;
};

/// A bot of the tally: its script id and its position this tick.
struct CourseBot {
    std::uint32_t script_id = 0;
    std::optional<Vec3> position;
};

/// The course lines of a run: summary lines (printed after "course: ") and findings.
struct CourseReport {
    std::vector<std::string> summary;
    std::vector<std::string> findings;
};

/// Feeds one game tick, with every bot of the probe in its order; `checkpoint_reached` is the
/// world's handle of a checkpoint reached (`KnownEvents::checkpoint_reached`).
void tally_course_tick(CourseTally& tally, const std::vector<CourseBot>& bots, std::uint32_t tick,
                       world::EventHandle checkpoint_reached,
                       const std::vector<blocks::BlockEvent>& events);

/// The stays above 300 s of a sorted stay list, one finding each.
std::vector<std::string> long_stay_lines(const std::vector<StayRecord>& stays,
                                         std::uint32_t tick_rate);

/// Closes every bot's open stay and gives the report; consumes the tally.
CourseReport course_report(CourseTally&& tally, std::uint32_t final_tick, std::uint32_t tick_rate);

}  // namespace morva::playtest
