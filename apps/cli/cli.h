#pragma once
// The parsed command line: the global `--config` and exactly one of the twelve commands.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace cli {

struct Init {
    std::filesystem::path dir;
    std::string starter;
};
struct Dev {
    std::filesystem::path dir;
    std::uint16_t port = 0;
    bool headless = false;
};
struct Check {
    std::filesystem::path dir;
};
struct Types {
    std::filesystem::path dir;
};
struct Test {
    std::filesystem::path dir;
};
struct Login {
    std::string platform;
};
struct Whoami {};
struct Publish {
    std::filesystem::path dir;
    std::string game;
    std::optional<std::string> title;
    std::optional<std::string> notes;
    bool unlisted = false;
};
struct Versions {
    std::string slug;
};
struct Rollback {
    std::string slug;
    std::uint32_t number = 0;
};
struct Pull {
    std::string slug;
    std::filesystem::path dir;
};
struct Describe {
    std::filesystem::path file;
};

/// One command with its arguments, in the order the help lists them.
using Command = std::variant<Init, Dev, Check, Types, Test, Login, Whoami, Publish, Versions,
                             Rollback, Pull, Describe>;

/// One invocation of the tool.
struct Cli {
    /// Where the login store is read and written; absent means the default location.
    std::optional<std::filesystem::path> config;
    Command command;
};

/// The subcommand name of a command ("init", "dev", …).
const char* command_name(const Command& command);

}  // namespace cli
