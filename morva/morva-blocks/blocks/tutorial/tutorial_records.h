#pragma once
// The tutorial block's records: its `Tutorial` component, its `[[tutorial]]` and
// `[[tutorial_steps]]` rows and its events' payloads, each a struct with its one field table,
// from which the declaration's fields or parameters, the defaults, the reads and the writes all
// come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Tutorial`: the running tutorial's id (empty for none), the step's index from 0
/// and the world second the step started.
struct TutorialRecord {
    std::string id;
    std::int64_t step = 0;
    double started = 0;
    bool operator==(const TutorialRecord&) const = default;
    static const FieldTable<TutorialRecord>& table();
};

/// A `[[tutorial]]` row.
struct TutorialRow {
    std::string id;
    bool operator==(const TutorialRow&) const = default;
    static const FieldTable<TutorialRow>& table();
};

/// A `[[tutorial_steps]]` row as written: the tutorial it belongs to, its texts, the `point`
/// and `until` texts (read as a `TutorialStep`) and the seconds after which it moves on by
/// itself (0 never).
struct TutorialStepRow {
    std::string tutorial;
    std::string text;
    std::string desktop;
    std::string point;
    std::string until;
    double skip_after = 0;
    bool operator==(const TutorialStepRow&) const = default;
    static const FieldTable<TutorialStepRow>& table();
};

/// `StepStarted` and `StepDone`: the player, the tutorial and the step's number from 1.
struct TutorialStepEvent {
    std::optional<ScriptId> player;
    std::string id;
    std::int64_t step = 1;
    bool operator==(const TutorialStepEvent&) const = default;
    static const FieldTable<TutorialStepEvent>& table();
};

/// `Finished` and `Skipped`: the player and the tutorial.
struct TutorialEnded {
    std::optional<ScriptId> player;
    std::string id;
    bool operator==(const TutorialEnded&) const = default;
    static const FieldTable<TutorialEnded>& table();
};

}  // namespace morva::blocks
