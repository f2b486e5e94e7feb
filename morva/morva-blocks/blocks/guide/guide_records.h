#pragma once
// The guide block's records: its `Guide` component and its events' payload, each a struct with
// its one field table, from which the declaration's fields or parameters, the defaults, the
// reads and the writes all come. The member initialisers are the defaults.

#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Guide`: the HUD line of the goal on show; all empty when none shows.
struct GuideRecord {
    std::string key;
    std::string label;
    std::string icon;
    std::string text;
    bool operator==(const GuideRecord&) const = default;
    static const FieldTable<GuideRecord>& table();
};

/// `Reached` and `Stuck`: a player and the key of the goal on show.
struct GuideGoalEvent {
    std::optional<ScriptId> player;
    std::string key;
    bool operator==(const GuideGoalEvent&) const = default;
    static const FieldTable<GuideGoalEvent>& table();
};

}  // namespace morva::blocks
