#pragma once
// The agent runner's settings: the TOML configuration file (backend, command, routes per run
// kind, prompt folder, templates, starter, run cap, fix rounds, strong model, platform access)
// read into a checked `AgentConfig`, and the built-in settings for what the file leaves out.
// Every failure is one text that names the file first: "{path}: {reason}"; record errors carry
// the TOML reader's position and its "unknown field", "missing field", "invalid type",
// "invalid value" and "invalid length" texts.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dravo::agent {

/// The kind of one run: its index is the route's order in the file.
enum class RouteKind : std::uint8_t { Edit = 0, NewGame = 1, Fix = 2 };

/// Which outside program family runs the agent; decides the default command, the argument list
/// and the files a run gets.
enum class AgentBackend : std::uint8_t { Claude, Messages };

/// The model and system prompt file of one kind of run.
struct AgentRoute {
    RouteKind kind = RouteKind::Edit;
    std::string model;
    /// File name inside `AgentConfig::prompts_dir`.
    std::string prompt;
};

/// A game folder the planner may start a new game from.
struct AgentTemplate {
    std::filesystem::path path;
    /// The last component of the path as configured; templates are chosen by it.
    std::string name;
    /// One line shown to the planner.
    std::string about;
};

/// How the agent reaches the platform for run grants.
struct AgentPlatform {
    /// The platform's base address, as written.
    std::string url;
    /// The agent's platform token. A secret: never shown or logged.
    std::string token;
};

/// The checked settings of the agent runner.
struct AgentConfig {
    /// The program, then its leading arguments.
    std::vector<std::string> command;
    /// Only the routes the file gives, in kind order.
    std::vector<AgentRoute> routes;
    std::filesystem::path prompts_dir;
    std::vector<AgentTemplate> templates;
    /// Copied into an empty game folder at server start.
    std::filesystem::path starter;
    std::optional<AgentPlatform> platform;
    /// Replaces the route's model for a run the platform grants as strong.
    std::optional<std::string> strong_model;
    /// Longest time one run may take.
    std::chrono::seconds run_cap{900};
    /// Fix runs a game gets after failed checks.
    std::uint32_t max_fix_rounds = 3;
    AgentBackend backend = AgentBackend::Claude;
    /// Variables of this server's environment the program also gets, beyond the few it always
    /// gets (the search path, home, locale, temporary folders, proxies, the model service's).
    std::vector<std::string> pass_environment;
};

/// The built-in route of a kind: edit sonnet/edit.md, new_game opus/new_game.md,
/// fix sonnet/fix.md.
AgentRoute builtin_route(RouteKind kind);

/// The route a run of `kind` uses: the configured one, else the built-in one.
AgentRoute route_for(const AgentConfig& config, RouteKind kind);

/// A template named after the last component of `path` (empty for "..", a root or nothing).
AgentTemplate make_agent_template(const std::filesystem::path& path, std::string about);

/// The built-in settings, with relative paths: backend claude, command "claude", the three
/// built-in routes, "prompts/agent", the built-in templates, starter "games/blank", no platform,
/// no strong model, a 900 s cap and 3 fix rounds.
AgentConfig default_agent_config();

/// Reads, checks and resolves the configuration file at `path` (relative paths in it are joined
/// onto the file's folder; the token file is read).
std::expected<AgentConfig, std::string> load_agent_config(const std::filesystem::path& path);

/// `load_agent_config` of a file's text already read (UTF-8); `path` names the file in
/// messages and gives the folder relative paths are joined onto.
std::expected<AgentConfig, std::string> agent_config_from_text(std::string_view text,
                                                               const std::filesystem::path& path);

}  // namespace dravo::agent
