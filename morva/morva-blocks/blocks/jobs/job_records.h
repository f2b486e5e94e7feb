#pragma once
// The jobs block's records: its `Job` component, its declared jobs and its events' payloads,
// each record a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Job`: the job's id, empty for none.
struct JobRecord {
    std::string name;
    bool operator==(const JobRecord&) const = default;
    static const FieldTable<JobRecord>& table();
};

/// One declared job, from position i of each of the block's list settings.
struct JobDef {
    std::string id;
    /// The team its holder is put into; empty for none.
    std::string team;
    /// Most holders at once; 0 for no cap.
    std::int64_t max = 0;
    /// Coins paid per pay interval; 0 for unpaid.
    std::int64_t salary = 0;
};

/// `Hired` and `Quit`: the player and the job.
struct JobChanged {
    std::optional<ScriptId> player;
    std::string job;
    bool operator==(const JobChanged&) const = default;
    static const FieldTable<JobChanged>& table();
};

/// `Paid`: the player, the job and the salary paid.
struct JobPaid {
    std::optional<ScriptId> player;
    std::string job;
    std::int64_t amount = 0;
    bool operator==(const JobPaid&) const = default;
    static const FieldTable<JobPaid>& table();
};

}  // namespace morva::blocks
