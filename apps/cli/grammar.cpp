/*
 * Turns the command line into a typed `Cli` record, or into an exit with a status and a text. One
 * table of subcommands drives both the parser and the help, so the two can't disagree about an
 * argument. The parser collects values as text under field names, checks them, fills in the
 * defaults, and only then maps them into the record of the chosen subcommand. The field names tie
 * the table to that mapping and have to match on both sides.
 */
#include "apps/cli/grammar.h"

#include <charconv>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>

#include <fmt/format.h>

namespace cli {
namespace {

// Decides how a value is checked: the two number kinds have a range, a flag takes no value, and
// paths and texts pass as typed.
enum class Kind { Path, Text, Flag, U16, U32 };

/// One declared argument of a subcommand.
struct ArgSpec {
    // Also the key under which the parser stores the value and the mapping looks it up.
    std::string_view field;       ///< the record field it fills
    std::string_view long_name;   ///< "--name" form, empty for a positional
    std::string_view value_name;  ///< shown as <VALUE>
    Kind kind = Kind::Text;
    std::optional<std::string_view> default_value;
    // Not to be combined with a default: required arguments are checked before defaults are filled
    // in, so the default would have no effect.
    bool required = false;
    std::string_view help;
    // Empty when the value is not limited to a list. Like the other views here it owns nothing, so
    // the texts it points to have to outlive the table.
    std::span<const std::string_view> choices;
};

/// One subcommand: its name, about text and arguments in declaration order.
struct CommandSpec {
    std::string_view name;
    std::string_view about;
    std::vector<ArgSpec> args;
};

constexpr std::string_view k_about = "Create, play, test and publish Tovlen games";
constexpr std::string_view k_config_help =
    "Where the login is saved; default `<config dir>/tovlen/cli.toml`";
constexpr std::string_view k_starters[] = {"blank",         "prophunt",   "obby",
                                           "sandbox",       "platformer-2d", "topdown-2d",
                                           "rpg-2d",        "management-2d"};

// Most commands work on the current folder when none is given, while a caller that passes true
// makes the user name the folder.
ArgSpec dir_arg(bool required = false) {
    ArgSpec arg{.field = "dir", .value_name = "DIR", .kind = Kind::Path};
    if (required) arg.required = true;
    else arg.default_value = ".";
    return arg;
}

// Leaving out the long name is what makes an argument positional throughout the parser and the
// help.
ArgSpec positional(std::string_view field, std::string_view value_name, Kind kind) {
    return {.field = field, .value_name = value_name, .kind = kind, .required = true};
}

// The table is built on the first call and not changed afterwards, so pointers into it stay valid
// while the program parses. Its order matters: help lists commands and arguments in it, and
// positional values are assigned in it.
const std::vector<CommandSpec>& commands() {
    static const std::vector<CommandSpec> specs = {
        {"init",
         "Create a game in an empty folder, with editor settings and a first test",
         {dir_arg(),
          {.field = "starter", .long_name = "starter", .value_name = "STARTER", .kind = Kind::Text,
           .default_value = "blank", .choices = k_starters}}},
        {"dev",
         "Play locally. Open the printed URL and save a script to reload it",
         {dir_arg(),
          {.field = "port", .long_name = "port", .value_name = "PORT", .kind = Kind::U16,
           .default_value = "0", .help = "Browser port. By default each game gets a free port"},
          {.field = "headless", .long_name = "headless", .kind = Kind::Flag,
           .help = "Serve the game over WebSocket only, without the browser client"}}},
        {"check", "Check the manifest, scene and scripts without starting a server", {dir_arg()}},
        {"types", "Refresh Luau editor types for this game's blocks and components", {dir_arg()}},
        {"test", "Run tests/*.luau against a temporary local game. Write reports to runs/",
         {dir_arg()}},
        {"login",
         "Sign this machine in with a code you enter on the website",
         {{.field = "platform", .long_name = "platform", .value_name = "PLATFORM",
           .kind = Kind::Text, .default_value = default_platform_address(),
           .help = "The site to sign in to. Pass a local platform's address to use one"}}},
        {"whoami", "Show who you are signed in as", {}},
        {"publish",
         "Bundle a game folder and publish it as the game's next version, creating the game "
         "first when it doesn't exist",
         {dir_arg(true),
          {.field = "game", .long_name = "game", .value_name = "GAME", .required = true},
          {.field = "title", .long_name = "title", .value_name = "TITLE",
           .help = "The title for a new game; the slug when not given"},
          {.field = "notes", .long_name = "notes", .value_name = "NOTES"},
          {.field = "unlisted", .long_name = "unlisted", .kind = Kind::Flag,
           .help = "Create a new game unlisted: playable from its link, kept out of the listings "
                   "and search. An existing game keeps its visibility"}}},
        {"versions", "List a game's versions, newest first", {positional("slug", "SLUG", Kind::Text)}},
        {"rollback",
         "Make version `number` current",
         {positional("slug", "SLUG", Kind::Text), positional("number", "NUMBER", Kind::U32)}},
        {"pull",
         "Download a game's current version into a folder",
         {positional("slug", "SLUG", Kind::Text), positional("dir", "DIR", Kind::Path)}},
        {"describe",
         "Set your games' descriptions and tags from a listings file (`[[game]]` entries of "
         "`slug`, `tags` and an optional `description`). Every entry is checked before any game "
         "changes",
         {positional("file", "FILE", Kind::Path)}},
    };
    return specs;
}

// ---- texts -------------------------------------------------------------------------------

/// How an argument is named in messages: "--port <PORT>", "--headless" or "<DIR>".
std::string display(const ArgSpec& arg) {
    if (arg.long_name.empty()) return fmt::format("<{}>", arg.value_name);
    if (arg.kind == Kind::Flag) return fmt::format("--{}", arg.long_name);
    return fmt::format("--{} <{}>", arg.long_name, arg.value_name);
}

// Required options are written out before the positionals, and the optional ones stay behind
// "[OPTIONS]". For `publish` this gives "publish [OPTIONS] --game <GAME> <DIR>", and for `init`
// "init [OPTIONS] [DIR]".
std::string usage_line(std::string_view program, const CommandSpec* command) {
    if (!command) return fmt::format("Usage: {} [OPTIONS] <COMMAND>", program);
    std::string line = fmt::format("Usage: {} {} [OPTIONS]", program, command->name);
    for (const auto& arg : command->args)
        if (!arg.long_name.empty() && arg.required) line += fmt::format(" {}", display(arg));
    for (const auto& arg : command->args) {
        if (!arg.long_name.empty()) continue;
        line += arg.required ? fmt::format(" <{}>", arg.value_name) : fmt::format(" [{}]", arg.value_name);
    }
    return line;
}

std::string join_choices(std::span<const std::string_view> choices) {
    std::string text;
    for (const auto& choice : choices) {
        if (!text.empty()) text += ", ";
        text += choice;
    }
    return text;
}

/// Writes rows of "  left  help" with the help column aligned.
void write_rows(std::string& out, const std::vector<std::pair<std::string, std::string>>& rows) {
    // The first pass finds the widest left part, so that the second can pad to it. With a width of
    // 8, "init" gets 8 - 4 + 2 = 6 spaces and "versions" gets 2. A row without help gets no
    // padding, which leaves no spaces at the line's end.
    std::size_t width = 0;
    for (const auto& [left, help] : rows) width = std::max(width, left.size());
    for (const auto& [left, help] : rows) {
        out += "  " + left;
        if (!help.empty()) out += std::string(width - left.size() + 2, ' ') + help;
        out += "\n";
    }
}

// Appends the default and the choices to the help text with single spaces between the pieces. An
// argument without its own help starts directly with the bracket, as in "[default: .]" for the
// folder.
std::string arg_help(const ArgSpec& arg) {
    std::string help(arg.help);
    const auto add = [&](const std::string& piece) {
        if (!help.empty()) help += " ";
        help += piece;
    };
    if (arg.default_value) add(fmt::format("[default: {}]", *arg.default_value));
    if (!arg.choices.empty()) add(fmt::format("[possible values: {}]", join_choices(arg.choices)));
    return help;
}

std::vector<std::pair<std::string, std::string>> option_rows(const CommandSpec* command) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The four extra spaces take the place of "-h, ", so that all long names start in the same
    // column.
    if (command)
        for (const auto& arg : command->args)
            if (!arg.long_name.empty()) rows.emplace_back("    " + display(arg), arg_help(arg));
    rows.emplace_back("    --config <CONFIG>", std::string(k_config_help));
    rows.emplace_back("-h, --help", "Print help");
    return rows;
}

std::string top_help(std::string_view program) {
    std::string out = fmt::format("{}\n\n{}\n\nCommands:\n", k_about, usage_line(program, nullptr));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& command : commands()) {
        std::string about(command.about);
        rows.emplace_back(std::string(command.name), about);
    }
    write_rows(out, rows);
    out += "\nOptions:\n";
    write_rows(out, option_rows(nullptr));
    return out;
}

// Positionals get a section of their own, which is left out when there are none, as for `whoami`.
// Options always have one, because --config and --help exist for every command.
std::string command_help(std::string_view program, const CommandSpec& command) {
    std::string out = fmt::format("{}\n\n{}\n", command.about, usage_line(program, &command));
    std::vector<std::pair<std::string, std::string>> positionals;
    for (const auto& arg : command.args) {
        if (!arg.long_name.empty()) continue;
        positionals.emplace_back(
            arg.required ? fmt::format("<{}>", arg.value_name) : fmt::format("[{}]", arg.value_name),
            arg_help(arg));
    }
    if (!positionals.empty()) {
        out += "\nArguments:\n";
        write_rows(out, positionals);
    }
    out += "\nOptions:\n";
    write_rows(out, option_rows(&command));
    return out;
}

// The usage line shows the subcommand when one is already known and the general form when
// `command` is null.
ParseExit usage_error(std::string_view program, const CommandSpec* command, std::string message) {
    return {.status = 2,
            .to_stdout = false,
            .text = fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", message,
                                usage_line(program, command))};
}

// ---- values ------------------------------------------------------------------------------

/// The value of a number argument: decimal digits after an optional "+", else the error text.
/// The range check and the value reader both read it, so a value is what the check accepted.
std::expected<std::int64_t, std::string> number_value(std::string_view text) {
    if (text.empty()) return std::unexpected("cannot parse integer from empty string");
    std::int64_t value = 0;
    std::string_view digits = text;
    // `from_chars` does not accept a leading "+", so it is removed first. A lone "+" leaves no
    // digits and is refused below.
    if (digits.front() == '+') digits.remove_prefix(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range)
        return std::unexpected("number too large to fit in target type");
    // The end is compared because `from_chars` stops at the first character it can't use: "12x"
    // would otherwise count as 12.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::unexpected("invalid digit found in string");
    return value;
}

/// Checks a number argument: decimal text, then the declared range.
std::optional<std::string> check_number(std::string_view text, std::uint64_t max) {
    auto value = number_value(text);
    if (!value) return value.error();
    // A minus sign does parse, so a negative number is refused here by its range: "-5" for a port
    // gives "-5 is not in 0..=65535". The sign is tested before the cast to unsigned.
    if (*value < 0 || static_cast<std::uint64_t>(*value) > max)
        return fmt::format("{} is not in 0..={}", *value, max);
    return std::nullopt;
}

// Paths and texts are accepted as they are, empty ones included. A list of choices is not checked
// here but in the parser.
std::optional<std::string> check_value(const ArgSpec& arg, std::string_view value) {
    switch (arg.kind) {
        case Kind::U16: return check_number(value, UINT16_MAX);
        case Kind::U32: return check_number(value, UINT32_MAX);
        default: break;
    }
    return std::nullopt;
}

// ---- mapping into the record ---------------------------------------------------------------

/// The values a parse found, by field name.
struct Matches {
    std::optional<std::string> config;
    std::optional<std::string> command;
    // The transparent comparison lets a `string_view` be looked up without building a string.
    // Flags are stored as the texts "true" and "false".
    std::map<std::string, std::string, std::less<>> values;
};

struct MissingField {
    std::string text;
};

// Reads fields by name and remembers the first one that was absent. Reading goes on with empty
// values after that, so the caller has to look at `missing` before it uses the record. It refers
// to the matches, which have to outlive it.
struct FieldReader {
    const Matches& matches;
    std::optional<MissingField> missing;

    std::string text(std::string_view field) {
        if (auto it = matches.values.find(field); it != matches.values.end()) return it->second;
        if (!missing) missing = MissingField{fmt::format("the following required argument was not provided: {}", field)};
        return {};
    }
    // For arguments that may be absent without an error, such as a title; `missing` is left alone.
    std::optional<std::string> optional_text(std::string_view field) {
        if (auto it = matches.values.find(field); it != matches.values.end()) return it->second;
        return std::nullopt;
    }
    bool flag(std::string_view field) {
        const std::string value = text(field);
        return value == "true";
    }
    // An absent field gives 0, but it also sets `missing`, so that 0 does not reach a finished
    // record.
    std::uint64_t number(std::string_view field) {
        // Only values that passed `check_number` get here.
        return static_cast<std::uint64_t>(number_value(text(field)).value_or(0));
    }
};

// Builds the record of the chosen subcommand, or returns an error text. The parser has already
// checked required arguments and filled in defaults, so an absent field here means that the table
// and this mapping use different names for it.
std::variant<Cli, std::string> to_cli(const Matches& matches) {
    if (!matches.command) return std::string("a subcommand is required but one was not provided");
    FieldReader read{matches};
    const std::string& name = *matches.command;
    std::optional<Command> command;
    if (name == "init") command = Init{read.text("dir"), read.text("starter")};
    else if (name == "dev")
        command = Dev{read.text("dir"), static_cast<std::uint16_t>(read.number("port")), read.flag("headless")};
    else if (name == "check") command = Check{read.text("dir")};
    else if (name == "types") command = Types{read.text("dir")};
    else if (name == "test") command = Test{read.text("dir")};
    else if (name == "login") command = Login{read.text("platform")};
    else if (name == "whoami") command = Whoami{};
    else if (name == "publish")
        command = Publish{read.text("dir"), read.text("game"), read.optional_text("title"),
                          read.optional_text("notes"), read.flag("unlisted")};
    else if (name == "versions") command = Versions{read.text("slug")};
    else if (name == "rollback")
        command = Rollback{read.text("slug"), static_cast<std::uint32_t>(read.number("number"))};
    else if (name == "pull") command = Pull{read.text("slug"), read.text("dir")};
    else if (name == "describe") command = Describe{read.text("file")};
    else return fmt::format("the subcommand '{}' wasn't recognized", name);
    // Has to come before the record is returned, because an absent field was read as empty text.
    if (read.missing) return read.missing->text;
    Cli cli{.config = std::nullopt, .command = std::move(*command)};
    if (matches.config) cli.config = std::filesystem::path(*matches.config);
    return cli;
}

// ---- the parse ---------------------------------------------------------------------------

const CommandSpec* find_command(std::string_view name) {
    // Names are compared whole, so a shortened name such as "pub" finds nothing.
    for (const auto& command : commands())
        if (command.name == name) return &command;
    return nullptr;
}

// Positionals are skipped by their empty long name. Without that test "--=x", whose name part is
// empty, would match the first of them.
const ArgSpec* find_option(const CommandSpec& command, std::string_view long_name) {
    for (const auto& arg : command.args)
        if (!arg.long_name.empty() && arg.long_name == long_name) return &arg;
    return nullptr;
}

}  // namespace

std::string_view default_platform_address() { return TOVLEN_PLATFORM_ADDRESS; }

// Reads the tokens once from left to right and returns at the first error in their structure. A
// value that is no valid number is held back until the whole line was read. After the loop come,
// in this order, the absent subcommand, the held-back value, the absent required arguments, the
// defaults and the mapping.
std::variant<Cli, ParseExit> parse_command_line(const std::vector<std::string>& args) {
    const std::string program =
        args.empty() ? std::string("tovlen-cli") : std::filesystem::path(args[0]).filename().string();
    // Without any argument the whole help is shown, but as a failure with status 2; asking for it
    // with --help gives status 0 on standard output.
    if (args.size() <= 1) return ParseExit{.status = 2, .to_stdout = false, .text = top_help(program)};

    Matches matches;
    // Null until the subcommand is read. Until then --config and --help are the only options
    // accepted.
    const CommandSpec* command = nullptr;
    std::size_t next_positional = 0;
    bool only_positionals = false;
    // Only the first bad value is kept. Because it waits, "dev --port x --help" still prints the
    // help of `dev`.
    std::optional<std::string> value_error;  // reported after the whole line was read

    // Captures by reference, so an error raised after the subcommand was read shows that command's
    // usage line.
    const auto error = [&](std::string message) {
        return usage_error(program, command, std::move(message));
    };

    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& token = args[i];
        // A single "-" is an ordinary value. After "--" nothing is an option any more, so
        // "rollback game -- -5" reaches the number check, while "rollback game -5" fails as an
        // unexpected argument.
        const bool is_option = !only_positionals && token.size() > 1 && token[0] == '-';
        if (is_option && token == "--") {
            only_positionals = true;
            continue;
        }
        if (is_option && (token == "-h" || token == "--help")) {
            return ParseExit{.status = 0,
                             .to_stdout = true,
                             .text = command ? command_help(program, *command) : top_help(program)};
        }
        if (is_option && token.starts_with("--")) {
            const std::string_view body = std::string_view(token).substr(2);
            // Only the first "=" splits, so "--notes=a=b" has the value "a=b". "--notes=" has an
            // empty value, which is not the same as none, so the next token is not taken for it.
            const std::size_t eq = body.find('=');
            const std::string_view name = body.substr(0, eq);
            std::optional<std::string> inline_value;
            if (eq != std::string_view::npos) inline_value = std::string(body.substr(eq + 1));

            // Handled before the subcommand's own options are searched, so it works on either side
            // of the subcommand.
            if (name == "config") {
                if (matches.config)
                    return error("the argument '--config <CONFIG>' cannot be used multiple times");
                if (!inline_value) {
                    if (i + 1 >= args.size())
                        return error("a value is required for '--config <CONFIG>' but none was supplied");
                    inline_value = args[++i];
                }
                matches.config = *inline_value;
                continue;
            }
            const ArgSpec* arg = command ? find_option(*command, name) : nullptr;
            if (!arg) return error(fmt::format("unexpected argument '{}' found", token));
            // Defaults are not stored yet at this point, so a hit means that the option was
            // already typed.
            if (matches.values.contains(arg->field))
                return error(fmt::format("the argument '{}' cannot be used multiple times", display(*arg)));
            // A flag never takes the next token, and "--headless=true" is refused as well.
            if (arg->kind == Kind::Flag) {
                if (inline_value)
                    return error(fmt::format("unexpected value '{}' for '{}' found; no more were expected",
                                             *inline_value, display(*arg)));
                matches.values.emplace(arg->field, "true");
                continue;
            }
            if (!inline_value) {
                if (i + 1 >= args.size())
                    return error(fmt::format("a value is required for '{}' but none was supplied", display(*arg)));
                // The next token is taken whatever it looks like, so "--notes -x" stores "-x".
                // Advancing `i` keeps the loop from reading it again.
                inline_value = args[++i];
            }
            // A value outside the list ends the parse at once, unlike a bad number.
            if (!arg->choices.empty()) {
                bool allowed = false;
                for (const auto& choice : arg->choices) allowed = allowed || choice == *inline_value;
                if (!allowed)
                    return error(fmt::format("invalid value '{}' for '{}'\n  [possible values: {}]",
                                             *inline_value, display(*arg), join_choices(arg->choices)));
            }
            // The bad value is still stored below, so that a repeated option is noticed. It does
            // not get as far as the mapping, because the held-back error returns first.
            if (auto problem = check_value(*arg, *inline_value); problem && !value_error)
                value_error = fmt::format("invalid value '{}' for '{}': {}", *inline_value, display(*arg), *problem);
            matches.values.emplace(arg->field, *inline_value);
            continue;
        }
        // What is left here is a token with one dash other than "-h"; there are no other short
        // options.
        if (is_option) return error(fmt::format("unexpected argument '{}' found", token));

        // The first token that is no option names the subcommand, and those after it are its
        // positionals.
        if (!command) {
            command = find_command(token);
            if (!command) return error(fmt::format("unrecognized subcommand '{}'", token));
            matches.command = token;
            continue;
        }
        // The next positional argument of the subcommand.
        const ArgSpec* arg = nullptr;
        // Counts only the positionals among the declared arguments. For `pull`, with one already
        // read, `slug` is passed over as number 0 and `dir` is taken as number 1.
        std::size_t seen = 0;
        for (const auto& candidate : command->args) {
            if (!candidate.long_name.empty()) continue;
            if (seen++ == next_positional) {
                arg = &candidate;
                break;
            }
        }
        if (!arg) return error(fmt::format("unexpected argument '{}' found", token));
        ++next_positional;
        if (auto problem = check_value(*arg, token); problem && !value_error)
            value_error = fmt::format("invalid value '{}' for '{}': {}", token, display(*arg), *problem);
        matches.values.emplace(arg->field, token);
    }

    // Reached, for example, when the line holds only --config and its value.
    if (!command) return error("a subcommand is required but one was not provided");
    if (value_error) return error(*value_error);

    // All absent arguments are gathered into one message in table order, so a bare `publish` names
    // both "<DIR>" and "--game <GAME>".
    std::vector<std::string> missing;
    for (const auto& arg : command->args)
        if (arg.required && !matches.values.contains(arg.field)) missing.push_back(display(arg));
    if (!missing.empty()) {
        std::string message = "the following required arguments were not provided:";
        for (const auto& name : missing) message += "\n  " + name;
        return error(message);
    }
    // Defaults are filled in only after the check above, which has to see what was really typed.
    // An optional argument without a default, such as `title`, stays absent and becomes an empty
    // optional in the record.
    for (const auto& arg : command->args) {
        if (matches.values.contains(arg.field)) continue;
        if (arg.default_value) matches.values.emplace(arg.field, std::string(*arg.default_value));
        else if (arg.kind == Kind::Flag) matches.values.emplace(arg.field, "false");
    }

    auto mapped = to_cli(matches);
    if (auto* message = std::get_if<std::string>(&mapped)) return error(*message);
    return std::get<Cli>(std::move(mapped));
}

// The names are picked by the variant's index, so they have to stay in the order of the
// alternatives of `Command`; a new alternative needs its name at the same position.
const char* command_name(const Command& command) {
    static constexpr const char* names[] = {"init",    "dev",     "check",    "types",
                                            "test",    "login",   "whoami",   "publish",
                                            "versions", "rollback", "pull",    "describe"};
    return names[command.index()];
}

}  // namespace cli
