#pragma once
// The command-line grammar: twelve subcommands, the global `--config`, help texts, defaults,
// allowed values and ranges. A parse either yields a `Cli` or says what to print and the exit
// status (0 for help asked for, 2 for a usage error or an empty command line).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/cli/cli.h"

namespace cli {

/// The site `login` signs in to when `--platform` is not given.
std::string_view default_platform_address();

/// What to print instead of running a command.
struct ParseExit {
    int status = 2;        ///< 0 for help asked for, 2 for errors and an empty command line
    bool to_stdout = false;  ///< help asked for goes to standard output, the rest to standard error
    std::string text;      ///< the whole text, ending in a line end
};

/// Parses `args` (the first is the program's path; its file name is the name shown in texts).
std::variant<Cli, ParseExit> parse_command_line(const std::vector<std::string>& args);

}  // namespace cli
