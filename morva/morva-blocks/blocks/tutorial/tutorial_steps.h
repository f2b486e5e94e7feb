#pragma once
// Tutorial steps read from `[[tutorial_steps]]` rows (the grammar of `point` and `until`), the
// tutorials they make up, and the settings check of the tutorial block's tables.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// What a step points at; the kinds in the order the step card numbers them from 0.
enum class PointKind : std::uint8_t { none, action, item, region, entity, position, menu_item };

/// What moves the player on to the next step.
enum class UntilKind : std::uint8_t { action, zone, event, menu, equip, seconds, script };

/// A step's pointer: its kind, the name after the colon (a region's name, a menu entry id ...)
/// and, for a position, its coordinates (m).
struct StepPointer {
    PointKind kind = PointKind::none;
    std::string name;
    /// The region code (status 0, objective 1, currency 2, minimap 3).
    std::uint8_t region = 0;
    std::array<float, 3> position{};
};

/// A step's condition: its kind, the name after the colon, an event's block and event names and
/// a wait's seconds.
struct StepUntil {
    UntilKind kind = UntilKind::script;
    std::string name;
    std::string block;
    std::string event;
    double seconds = 0;
};

/// One step as the tutorial block reads it from a row.
struct TutorialStep {
    std::string text;
    std::string desktop;
    StepPointer point;
    StepUntil until;
    /// Seconds after which the step moves on by itself; 0 never.
    double skip_after = 0;
};

/// Why a row is no step: the field at fault ("point" or "until") and the message.
struct StepFault {
    std::string field;
    std::string message;
};

/// One tutorial: its id and its steps in row order.
struct Tutorial {
    std::string id;
    std::vector<TutorialStep> steps;
};

/// A `[[tutorial_steps]]` row as a step, or the field at fault.
std::expected<TutorialStep, StepFault> read_tutorial_step(const TutorialStepRow& row);

/// The steps of one tutorial: the `[[tutorial_steps]]` rows naming it that read as steps, in
/// row order; a row that does not read is skipped.
std::vector<TutorialStep> tutorial_steps_of(std::span<const TutorialStepRow> step_rows,
                                            std::string_view tutorial);

/// The numbers of a position pointer's text after "position:": the pieces between commas that
/// read as finite decimal numbers of at most 100000 in size (nothing trimmed), in order.
std::vector<float> position_numbers(std::string_view text);

/// One tutorial per `[[tutorial]]` row, in row order, with the steps that name it and parse.
std::vector<Tutorial> read_tutorials(std::span<const TutorialRow> tutorial_rows,
                                     std::span<const TutorialStepRow> step_rows);

/// The `[[tutorial]]` and `[[tutorial_steps]]` rows of a block entry, read as records.
std::vector<TutorialRow> tutorial_rows(const BlockConfig& tutorial);
std::vector<TutorialStepRow> tutorial_step_rows(const BlockConfig& tutorial);

/// The row check of `[[tutorial]]`: ids are [a-z0-9_]{1,32}, once each.
dravo::package::Issues check_tutorial_rows(std::string_view table, std::span<const ValueList> rows);

/// Every step belongs to a tutorial, has text, parses and waits on something the game loads;
/// every tutorial has 1 to 7 steps; `auto` names a tutorial.
void check_tutorial_settings(std::span<BlockConfig> configs,
                             std::span<const dravo::package::BlockPin> pins,
                             dravo::package::Issues& problems, dravo::package::Issues& warnings);

}  // namespace morva::blocks
