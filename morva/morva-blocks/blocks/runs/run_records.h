#pragma once
// The runs block's records: its `Run` component and its events' payloads, each a struct with
// its one field table, from which the declaration's fields or parameters, the defaults, the
// reads and the writes all come. The member initialisers are the defaults. The `[[courses]]`
// row record is in course_rows.h.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Run`: the course it shows (empty for none), its start (world s), the laps done,
/// the course's laps, the next gate (0 while no run is under way) and the course's gates.
struct RunRecord {
    std::string course;
    double started = 0;
    std::int64_t lap = 0;
    std::int64_t laps = 0;
    std::int64_t next = 0;
    std::int64_t gates = 0;
    bool operator==(const RunRecord&) const = default;
    static const FieldTable<RunRecord>& table();
};

/// `Started` and `Cancelled`: the player and the course.
struct RunChanged {
    std::optional<ScriptId> player;
    std::string course;
    bool operator==(const RunChanged&) const = default;
    static const FieldTable<RunChanged>& table();
};

/// `Lap`: the lap done and the seconds since the start.
struct RunLap {
    std::optional<ScriptId> player;
    std::string course;
    std::int64_t lap = 0;
    double seconds = 0;
    bool operator==(const RunLap&) const = default;
    static const FieldTable<RunLap>& table();
};

/// `Finished`: the run's time.
struct RunFinished {
    std::optional<ScriptId> player;
    std::string course;
    double seconds = 0;
    bool operator==(const RunFinished&) const = default;
    static const FieldTable<RunFinished>& table();
};

}  // namespace morva::blocks
