#pragma once
// The rounds block's records: its components (`Round`, `Contestant`) and its events' payloads,
// each a struct with its one field table, from which the declaration's fields or parameters,
// the defaults, the reads and the writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The `Round` entity's component: the stage's text ("waiting", "ended" or the phase's name)
/// and the whole seconds it has left.
struct RoundRecord {
    std::string state = "waiting";
    std::int64_t seconds_left = 0;
    bool operator==(const RoundRecord&) const = default;
    static const FieldTable<RoundRecord>& table();
};

/// A contestant's `Contestant`: whether it was knocked out.
struct ContestantRecord {
    bool out = false;
    bool operator==(const ContestantRecord&) const = default;
    static const FieldTable<ContestantRecord>& table();
};

/// `Phase`: the phase that began.
struct RoundPhaseBegan {
    std::string name;
    bool operator==(const RoundPhaseBegan&) const = default;
    static const FieldTable<RoundPhaseBegan>& table();
};

/// `Ended`: why the round ended ("time", "last_player", "last_team" or a script's reason).
struct RoundEnded {
    std::string reason;
    bool operator==(const RoundEnded&) const = default;
    static const FieldTable<RoundEnded>& table();
};

/// `Eliminated`: the contestant knocked out.
struct RoundEliminated {
    std::optional<ScriptId> player;
    bool operator==(const RoundEliminated&) const = default;
    static const FieldTable<RoundEliminated>& table();
};

}  // namespace morva::blocks
