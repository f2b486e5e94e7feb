#pragma once
// The reader of a page's commands: each raw command value of a map file becomes an
// `EventCommand` of one of the twenty kinds, or is left out with an issue at its path; a name
// that is no engine command becomes a script command with a warning. The field readers here
// are the ones every kind uses.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-rpg/events/event_command.h"

namespace morva::kit_rpg {

using dravo::package::DataValue;
using dravo::package::Issues;

/// The commands that survived, in order, and every issue in the order found.
struct ReadCommands {
    std::vector<rpg::EventCommand> commands;
    Issues issues;
};

/// Reads a command list; `path` names the list ("maps/town.json: events[a].pages[0].commands").
ReadCommands read_event_commands(const dravo::package::DataList& values, std::string_view path);

/// The key's value as a text: a non-empty text, or a number as its shortest decimal text;
/// else "it needs {key}".
std::expected<std::string, std::string> read_required_text(const DataValue& command,
                                                           std::string_view key);

/// The key's number, when it holds one.
std::optional<double> read_number(const DataValue& command, std::string_view key);

/// The key's bool; true when it holds none.
bool read_bool(const DataValue& command, std::string_view key);

/// Who a walk or turn is for; "this" when missing, empty or neither text nor number.
std::string read_target(const DataValue& command);

/// A text gives a list of one, a list its texts (other items skipped), anything else nothing.
std::vector<std::string> read_text_list(const DataValue* value);

/// The key's direction: down when missing, else one of the four words or an error text.
std::expected<rpg::StepDir, std::string> read_step_dir(const DataValue& command,
                                                       std::string_view key);

/// Every command of the list and of its choices' branches, depth first.
std::vector<const rpg::EventCommand*> flatten_commands(const std::vector<rpg::EventCommand>& list);

/// Appends (path, message).
void push_issue(Issues& issues, std::string_view path, std::string message);

}  // namespace morva::kit_rpg
