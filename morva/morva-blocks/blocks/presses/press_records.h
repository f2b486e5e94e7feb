#pragma once
// The presses block's records: its components (`PressClock`, `InteractMove`) and its events'
// payloads, each a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `PressClock`: per press key, the world time its cooldown ends, as parallel lists
/// (an item of another kind reads as the empty key or time 0).
struct PressClockRecord {
    std::vector<std::string> ids;
    std::vector<double> ready;
    bool operator==(const PressClockRecord&) const = default;
    static const FieldTable<PressClockRecord>& table();
};

/// A part's `InteractMove`: its prompt, its cooldown (s) and the move it gives.
struct InteractMoveRecord {
    std::string text = "Use";
    double cooldown = 0;
    Value move = declared_move_default();
    bool operator==(const InteractMoveRecord&) const = default;
    static const FieldTable<InteractMoveRecord>& table();
};

/// `Pressed`: a player's press that went off.
struct PressPressed {
    std::optional<ScriptId> player;
    std::string id;
    bool operator==(const PressPressed&) const = default;
    static const FieldTable<PressPressed>& table();
};

/// `Refused`: a press that did not, and why ("cooldown", "when").
struct PressRefused {
    std::optional<ScriptId> player;
    std::string id;
    std::string reason;
    bool operator==(const PressRefused&) const = default;
    static const FieldTable<PressRefused>& table();
};

}  // namespace morva::blocks
