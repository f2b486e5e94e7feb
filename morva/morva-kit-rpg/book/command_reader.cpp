/*
 * Reads the command tables of an event into typed `EventCommand`s. `read_event_commands` walks a
 * list, `read_command` finds the kind by its `cmd` word, and `read_fields` fills in what that kind
 * uses; a choice calls back into the list reader for its branches. A command with a bad field is
 * left out with an issue at its path, and the rest of the list is still read. Missing optional
 * fields get defaults, and an unknown word becomes a script command with a warning.
 */
#include "morva/morva-kit-rpg/book/command_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "lib/base/number_text.h"
#include "morva/morva-kit-rpg/book/script_command_warning.h"
#include "morva/morva-rpg/database/numbers.h"

namespace morva::kit_rpg {
namespace {

using rpg::CommandKind;
using rpg::EventCommand;
using rpg::StepDir;

/// The `cmd` words in kind order.
constexpr std::array<std::string_view, 20> command_names{
    "text",    "choice",  "set_flag", "set_var", "give_item", "take_item", "gold",
    "recruit", "dismiss", "battle",   "travel",  "shop",      "inn",       "heal",
    "move",    "face",    "wait",     "effect",  "sound",     "script"};

// The map test comes first, so a value that is not a table reads as having no fields.
const DataValue* key_of(const DataValue& command, std::string_view key) {
    return command.as_map() ? command.find(key) : nullptr;
}

/// A text field: a text as itself, a number as its decimal text, anything else empty.
std::string text_of(const DataValue* value) {
    if (!value) return {};
    if (const std::string* text = value->as_string()) return *text;
    if (const double* number = value->as_number()) return base::number_text(*number);
    return {};
}

std::string text_field(const DataValue& command, std::string_view key) {
    return text_of(key_of(command, key));
}

/// An argument's text: a bool as "true" or "false", otherwise as a text field.
std::string arg_text(const DataValue& value) {
    if (const bool* flag = value.as_bool()) return *flag ? "true" : "false";
    return text_of(&value);
}

std::optional<std::int64_t> read_whole(const DataValue& command, std::string_view key) {
    const auto number = read_number(command, key);
    // Nothing is answered for a missing or non-number field, so callers can tell it from a written
    // 0.
    if (!number) return std::nullopt;
    return rpg::round_saturated(*number);
}

std::optional<StepDir> step_of(std::string_view word) {
    if (word == "up") return StepDir::Up;
    if (word == "down") return StepDir::Down;
    if (word == "left") return StepDir::Left;
    if (word == "right") return StepDir::Right;
    return std::nullopt;
}

std::int32_t low_32(std::int64_t value) {
    // Keeps the low 32 bits, so a large number wraps instead of stopping at the limit: 4294967298
    // becomes 2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

using Fields = std::expected<void, std::string>;

/// Sets `out` from a required text field; the error text otherwise.
Fields required(const DataValue& command, std::string_view key, std::string& out) {
    auto text = read_required_text(command, key);
    if (!text) return std::unexpected(std::move(text.error()));
    out = std::move(*text);
    return {};
}

Fields read_choice(const DataValue& command, std::string_view path, EventCommand& c,
                   Issues& issues) {
    c.options = read_text_list(key_of(command, "options"));
    // Tested before the branches are read, so a refused choice adds no issues from its nested
    // commands.
    if (c.options.empty()) return std::unexpected(std::string("a choice needs options"));
    if (const DataValue* branches = key_of(command, "branches")) {
        if (const dravo::package::DataList* list = branches->as_list()) {
            for (std::size_t j = 0; j < list->size(); ++j) {
                const dravo::package::DataList* items = (*list)[j].as_list();
                // An entry that is not a list still gets an empty branch. Branches are matched by
                // position, and skipping the entry would shift the later ones: if the second of
                // three entries is a number, the third must stay at index 2.
                if (!items) {
                    c.branches.emplace_back();
                    continue;
                }
                // The path grows with the nesting: the first command in the second branch of
                // "page[2]" is reported at "page[2].branches[1][0]".
                ReadCommands branch =
                    read_event_commands(*items, fmt::format("{}.branches[{}]", path, j));
                c.branches.push_back(std::move(branch.commands));
                // Nested issues are passed up because the branch keeps just its commands.
                for (auto& issue : branch.issues) issues.push_back(std::move(issue));
            }
        }
    }
    c.text = text_field(command, "text");
    return {};
}

Fields read_move(const DataValue& command, EventCommand& c) {
    for (const std::string& word : read_text_list(key_of(command, "path"))) {
        const auto step = step_of(word);
        if (!step) {
            // One wrong word refuses the whole move, since walking the remaining steps would end
            // on another tile. Path entries that are not text never get here, as `read_text_list`
            // skips them.
            return std::unexpected(
                fmt::format("path step \"{}\" is not up, down, left or right", word));
        }
        c.path.push_back(*step);
    }
    c.target = read_target(command);
    c.wait = read_bool(command, "wait");
    return {};
}

/// Reads the fields of a known kind into `c`.
Fields read_fields(const DataValue& command, std::string_view path, EventCommand& c,
                   Issues& issues) {
    // An error returned from a case drops the whole command, so fields already written to `c`
    // before it do not matter.
    switch (c.kind) {
        case CommandKind::Text:
            c.speaker = text_field(command, "speaker");
            c.portrait = text_field(command, "portrait");
            c.text = text_field(command, "text");
            return {};
        case CommandKind::Choice:
            return read_choice(command, path, c, issues);
        case CommandKind::SetFlag:
            if (auto r = required(command, "name", c.name); !r) return r;
            // A command without `value` turns the flag on, since `read_bool` answers true for a
            // missing field.
            c.on = read_bool(command, "value");
            return {};
        case CommandKind::SetVar:
            if (auto r = required(command, "name", c.name); !r) return r;
            // `value` stays empty when it is not given, which keeps "set to 0" apart from "no
            // value to set"; `add` falls back to 0.
            c.value = read_whole(command, "value");
            c.add = read_whole(command, "add").value_or(0);
            return {};
        case CommandKind::GiveItem:
        case CommandKind::TakeItem:
            if (auto r = required(command, "item", c.item); !r) return r;
            // A missing count means 1, and counts of 0 or -3 are raised to 1, so a give can never
            // act as a take or the reverse.
            c.count = std::max<std::int64_t>(read_whole(command, "count").value_or(1), 1);
            return {};
        case CommandKind::Gold:
            c.add = read_whole(command, "add").value_or(0);
            return {};
        case CommandKind::Recruit:
        case CommandKind::Dismiss:
            return required(command, "hero", c.hero);
        case CommandKind::Battle:
            if (auto r = required(command, "troop", c.troop); !r) return r;
            c.can_flee = read_bool(command, "can_flee");
            c.on_defeat = text_field(command, "on_defeat");
            return {};
        case CommandKind::Travel: {
            if (auto r = required(command, "map", c.map); !r) return r;
            c.x = low_32(read_whole(command, "x").value_or(0));
            c.y = low_32(read_whole(command, "y").value_or(0));
            // A missing facing is accepted as down, but a wrong word refuses the travel.
            auto facing = read_step_dir(command, "facing");
            if (!facing) return std::unexpected(std::move(facing.error()));
            c.facing = *facing;
            return {};
        }
        case CommandKind::Shop:
            c.items = read_text_list(key_of(command, "items"));
            return {};
        case CommandKind::Inn:
            // A negative price becomes 0, so resting cannot pay the player.
            c.price = std::max<std::int64_t>(read_whole(command, "price").value_or(0), 0);
            return {};
        case CommandKind::Heal:
            return {};
        case CommandKind::Move:
            return read_move(command, c);
        case CommandKind::Face: {
            c.target = read_target(command);
            auto dir = read_step_dir(command, "dir");
            if (!dir) return std::unexpected(std::move(dir.error()));
            c.dir = *dir;
            return {};
        }
        case CommandKind::Wait: {
            double seconds = read_number(command, "seconds").value_or(0.5);
            // NaN has to be replaced first because `std::clamp` would let it through: its
            // comparisons with NaN are false. A missing number waits 0.5 seconds, -1 becomes 0 and
            // 100 becomes 60.
            if (std::isnan(seconds)) seconds = 0;
            c.seconds = std::clamp(seconds, 0.0, 60.0);
            return {};
        }
        case CommandKind::Effect:
        case CommandKind::Sound:
            return required(command, "name", c.name);
        case CommandKind::Script:
            if (auto r = required(command, "name", c.name); !r) return r;
            // Arguments that are not a table are ignored without an issue; the script then runs
            // with none.
            if (const DataValue* args = key_of(command, "args"); args && args->as_map()) {
                for (const auto& entry : *args->as_map()) {
                    c.args.emplace_back(entry.key, arg_text(entry.value));
                }
            }
            return {};
    }
    return {};
}

/// One command, or the error that leaves it out; warnings and nested issues go to `issues`.
std::expected<EventCommand, std::string> read_command(const DataValue& value, std::string_view path,
                                                      Issues& issues) {
    const dravo::package::DataMap* entries = value.as_map();
    if (!entries) return std::unexpected(std::string("a command is a table with a cmd"));
    const DataValue* cmd = value.find("cmd");
    std::string name;
    if (cmd && cmd->as_string()) name = *cmd->as_string();
    // A number is taken as its text. It matches none of the known words, so it ends up as a script
    // command.
    if (cmd && cmd->as_number()) name = base::number_text(*cmd->as_number());
    if (name.empty()) return std::unexpected(std::string("a command needs cmd"));
    EventCommand c;
    const auto known = std::find(command_names.begin(), command_names.end(), name);
    // An unknown word is kept, not refused. Its other fields become the script's arguments, so
    // {cmd: "quake", power: 3} gives the name "quake" and one argument, power.
    if (known == command_names.end()) {
        c.kind = CommandKind::Script;
        c.name = name;
        for (const auto& entry : *entries) {
            if (entry.key != "cmd") c.args.emplace_back(entry.key, arg_text(entry.value));
        }
        push_issue(issues, path, script_command_warning(name));
        return c;
    }
    // The position in `command_names` is the kind's number: "battle" is at index 9 and must be the
    // kind with value 9. A new word therefore has to go into the table and the enum at the same
    // place, or the words after it read as the wrong kind.
    c.kind = static_cast<CommandKind>(known - command_names.begin());
    if (auto fields = read_fields(value, path, c, issues); !fields) {
        return std::unexpected(std::move(fields.error()));
    }
    return c;
}

// Goes depth first: a choice comes before the commands of its branches, and these come before the
// command after the choice. With A, a choice holding B and C, then D, the order is A, choice, B,
// C, D.
void flatten_into(const std::vector<EventCommand>& list, std::vector<const EventCommand*>& out) {
    for (const EventCommand& command : list) {
        out.push_back(&command);
        if (command.kind != CommandKind::Choice) continue;
        for (const auto& branch : command.branches) flatten_into(branch, out);
    }
}

}  // namespace

std::string script_command_warning(std::string_view name) {
    return fmt::format(
        "\"{0}\" is not an engine command; it runs Rpg.onCommand(\"{0}\") if a script has one",
        name);
}

ReadCommands read_event_commands(const dravo::package::DataList& values, std::string_view path) {
    ReadCommands out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Uses the index in the source list, so issue paths stay right after commands have been
        // left out.
        const std::string at = fmt::format("{}[{}]", path, i);
        // A warning raised here goes straight into the issues while the command is kept; the error
        // branch below is for a command that is dropped.
        auto command = read_command(values[i], at, out.issues);
        if (command) {
            out.commands.push_back(std::move(*command));
        } else {
            push_issue(out.issues, at, fmt::format("{}; the command is left out", command.error()));
        }
    }
    return out;
}

std::expected<std::string, std::string> read_required_text(const DataValue& command,
                                                           std::string_view key) {
    const DataValue* value = key_of(command, key);
    // A number counts as text, so a numeric id works, while an empty text is treated like a
    // missing field.
    if (value && (value->as_number() || (value->as_string() && !value->as_string()->empty()))) {
        return text_of(value);
    }
    return std::unexpected(fmt::format("it needs {}", key));
}

std::optional<double> read_number(const DataValue& command, std::string_view key) {
    const DataValue* value = key_of(command, key);
    if (!value || !value->as_number()) return std::nullopt;
    return *value->as_number();
}

bool read_bool(const DataValue& command, std::string_view key) {
    const DataValue* value = key_of(command, key);
    // A missing field and one that is not a bool both read as true; just a written false turns the
    // option off. The number 0 is therefore true as well.
    return value && value->as_bool() ? *value->as_bool() : true;
}

std::string read_target(const DataValue& command) {
    std::string target = text_field(command, "target");
    // An empty or missing target means "this".
    return target.empty() ? std::string("this") : target;
}

std::vector<std::string> read_text_list(const DataValue* value) {
    std::vector<std::string> out;
    if (!value) return out;
    // A single text stands for a list of one, so items = "herb" and items = {"herb"} read the
    // same.
    if (const std::string* text = value->as_string()) {
        out.push_back(*text);
    } else if (const dravo::package::DataList* list = value->as_list()) {
        for (const DataValue& item : *list) {
            // Entries that are not text are dropped without an issue, so the result may be shorter
            // than the list.
            if (const std::string* text = item.as_string()) out.push_back(*text);
        }
    }
    return out;
}

std::expected<StepDir, std::string> read_step_dir(const DataValue& command, std::string_view key) {
    const DataValue* value = key_of(command, key);
    // Just a missing field gets the default. A field of another type or with an unknown word is an
    // error, so a typing mistake is reported instead of turning into down.
    if (!value) return StepDir::Down;
    const std::string* text = value->as_string();
    if (!text) return std::unexpected(fmt::format("{} is up, down, left or right", key));
    if (auto step = step_of(*text)) return *step;
    return std::unexpected(fmt::format("{} \"{}\" is not up, down, left or right", key, *text));
}

// The pointers lead into `list` and its branches, so they hold only as long as that list lives and
// is not changed.
std::vector<const EventCommand*> flatten_commands(const std::vector<EventCommand>& list) {
    std::vector<const EventCommand*> out;
    flatten_into(list, out);
    return out;
}

void push_issue(Issues& issues, std::string_view path, std::string message) {
    issues.push_back({std::string(path), std::move(message)});
}

}  // namespace morva::kit_rpg
