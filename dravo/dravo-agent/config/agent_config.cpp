/*
 * Turns configuration text into a checked AgentConfig in two stages. Field tables first map the
 * TOML onto plain records whose optional members remember what was left out, then
 * agent_config_from_text lays those records over the built-in settings and resolves paths. Any
 * failure ends the load with a text, so a caller never gets a half-filled config. Routes are the
 * exception to the overlay: missing ones stay missing in the config, and route_for supplies the
 * built-in when asked.
 */
#include "dravo/dravo-agent/config/agent_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>

#include "dravo/dravo-agent/config/templates_builtin.h"
#include "lib/base/text.h"
#include "lib/sys/files.h"
#include "lib/toml_read/map.h"

namespace dravo::agent {

namespace {

namespace tr = toml_read;

// The file's records as written, before paths are resolved.
struct RouteFile {
    std::string model;
    std::string prompt;
};
struct RoutesFile {
    std::optional<RouteFile> edit;
    std::optional<RouteFile> new_game;
    std::optional<RouteFile> fix;
};
struct TemplateFile {
    std::string path;
    std::string about;
};
struct PlatformFile {
    std::string url;
    std::string token_file;
};
// Every member is optional so that a key left out can be told from one written with an empty or
// zero value; the defaults are applied later, in agent_config_from_text.
struct File {
    std::optional<std::string> backend;
    std::optional<std::vector<std::string>> command;
    std::optional<std::string> prompts_dir;
    std::optional<std::string> starter;
    std::optional<std::uint32_t> max_fix_rounds;
    std::optional<std::uint64_t> run_cap_secs;
    std::optional<RoutesFile> routes;
    std::optional<std::vector<TemplateFile>> templates;
    std::optional<std::string> strong_model;
    std::optional<PlatformFile> platform;
    std::optional<std::vector<std::string>> pass_environment;
};

// Accepts any string, the empty one included, and does not look at the disk. It exists apart from
// the plain string reader so that a wrong type is reported as "path string".
tr::Mapped<std::string> read_path(const tr::Node& node) {
    if (node.kind != tr::Kind::string)
        return std::unexpected(tr::invalid_type(node, "path string"));
    return node.text;
}

// Adapts a reader's result to what a field setter returns: nullopt means success, a value is the
// problem. The slot is written only on success, so it stays empty after a failure.
template <class T>
std::optional<tr::Problem> into_optional(std::optional<T>& slot, tr::Mapped<T> value) {
    if (!value) return std::move(value.error());
    slot = std::move(*value);
    return std::nullopt;
}

// In this and the following tables the flag is true where the record member is a plain value and
// false where it is a std::optional. A new member needs its own row here, because unlisted keys
// are refused.
constexpr tr::Field<RouteFile> k_route_fields[] = {
    {"model", true,
     [](const tr::Node& n, RouteFile& r) { return tr::into(r.model, tr::read_string(n)); }},
    {"prompt", true,
     [](const tr::Node& n, RouteFile& r) { return tr::into(r.prompt, tr::read_string(n)); }},
};

// A route is taken whole or not at all: a table with only a model is an error, not a mix with the
// built-in prompt.
tr::Mapped<RouteFile> read_route(const tr::Node& node) {
    return tr::read_record<RouteFile>(node, "RouteFile", k_route_fields, {},
                                      tr::UnknownKeys::refuse);
}

constexpr tr::Field<RoutesFile> k_routes_fields[] = {
    {"edit", false,
     [](const tr::Node& n, RoutesFile& r) { return into_optional(r.edit, read_route(n)); }},
    {"new_game", false,
     [](const tr::Node& n, RoutesFile& r) { return into_optional(r.new_game, read_route(n)); }},
    {"fix", false,
     [](const tr::Node& n, RoutesFile& r) { return into_optional(r.fix, read_route(n)); }},
};

constexpr tr::Field<TemplateFile> k_template_fields[] = {
    {"path", true,
     [](const tr::Node& n, TemplateFile& t) { return tr::into(t.path, read_path(n)); }},
    {"about", true,
     [](const tr::Node& n, TemplateFile& t) { return tr::into(t.about, tr::read_string(n)); }},
};

tr::Mapped<TemplateFile> read_template(const tr::Node& node) {
    return tr::read_record<TemplateFile>(node, "TemplateFile", k_template_fields, {},
                                         tr::UnknownKeys::refuse);
}

constexpr tr::Field<PlatformFile> k_platform_fields[] = {
    {"url", true,
     [](const tr::Node& n, PlatformFile& p) { return tr::into(p.url, tr::read_string(n)); }},
    {"token_file", true,
     [](const tr::Node& n, PlatformFile& p) { return tr::into(p.token_file, read_path(n)); }},
};

// The top-level keys. Nested tables go through their own field lists with the same refusal of
// unknown keys, so a misspelt key fails the load at any depth instead of silently leaving a
// default in force.
constexpr tr::Field<File> k_file_fields[] = {
    {"backend", false,
     [](const tr::Node& n, File& f) { return into_optional(f.backend, tr::read_string(n)); }},
    {"command", false,
     [](const tr::Node& n, File& f) {
         return into_optional(f.command, tr::read_sequence<std::string>(n, tr::read_string));
     }},
    {"prompts_dir", false,
     [](const tr::Node& n, File& f) { return into_optional(f.prompts_dir, read_path(n)); }},
    {"starter", false,
     [](const tr::Node& n, File& f) { return into_optional(f.starter, read_path(n)); }},
    {"max_fix_rounds", false,
     [](const tr::Node& n, File& f) { return into_optional(f.max_fix_rounds, tr::read_u32(n)); }},
    {"run_cap_secs", false,
     [](const tr::Node& n, File& f) { return into_optional(f.run_cap_secs, tr::read_u64(n)); }},
    {"routes", false,
     [](const tr::Node& n, File& f) {
         return into_optional(f.routes, tr::read_record<RoutesFile>(n, "Routes", k_routes_fields,
                                                                    {}, tr::UnknownKeys::refuse));
     }},
    {"templates", false,
     [](const tr::Node& n, File& f) {
         return into_optional(f.templates, tr::read_sequence<TemplateFile>(n, read_template));
     }},
    {"strong_model", false,
     [](const tr::Node& n, File& f) { return into_optional(f.strong_model, tr::read_string(n)); }},
    {"platform", false,
     [](const tr::Node& n, File& f) {
         return into_optional(
             f.platform, tr::read_record<PlatformFile>(n, "PlatformFile", k_platform_fields, {},
                                                       tr::UnknownKeys::refuse));
     }},
    {"pass_environment", false,
     [](const tr::Node& n, File& f) {
         return into_optional(f.pass_environment,
                              tr::read_sequence<std::string>(n, tr::read_string));
     }},
};

constexpr std::string_view k_not_utf8 = "stream did not contain valid UTF-8";

// Used for both the configuration and the token file. The error holds only the reason; callers put
// the path in front.
std::expected<std::string, std::string> read_text(const std::filesystem::path& path) {
    auto bytes = sys::read_file(path);
    if (!bytes) return std::unexpected(bytes.error().to_string());
    if (!base::is_valid_utf8(*bytes)) return std::unexpected(std::string(k_not_utf8));
    return std::move(*bytes);
}

// The configured name of a template: its last component, none for "..", a root or nothing.
std::string last_component(std::string_view path) {
    std::string_view last;
    std::size_t start = 0;
    // The bound is inclusive so the piece after a final slash is visited too; it is empty and
    // leaves the last name alone. For "games/blank/" the pieces are "games", "blank" and "",
    // giving "blank".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") last = part;
        start = end + 1;
    }
    // Checked only after the loop, because just the final component matters: "../blank" gives
    // "blank", while "games/.." gives nothing.
    if (last == "..") return {};
    return std::string(last);
}

std::filesystem::path joined(const std::filesystem::path& base, const std::filesystem::path& p) {
    return p.is_absolute() ? p : base / p;
}

}  // namespace

AgentRoute builtin_route(RouteKind kind) {
    switch (kind) {
        case RouteKind::Edit:
            return {kind, "sonnet", "edit.md"};
        case RouteKind::NewGame:
            return {kind, "opus", "new_game.md"};
        case RouteKind::Fix:
            return {kind, "sonnet", "fix.md"};
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it gets the edit
    // files but keeps the kind it was given.
    return {kind, "sonnet", "edit.md"};
}

// The first match wins. With only a fix route configured, asking for Edit falls through to the
// built-in sonnet and edit.md.
AgentRoute route_for(const AgentConfig& config, RouteKind kind) {
    for (const AgentRoute& route : config.routes) {
        if (route.kind == kind) return route;
    }
    return builtin_route(kind);
}

// The name comes from the path as passed in, so call this before joining the path onto a folder. A
// configured "." has an empty name, although the joined path would end in a real folder name.
AgentTemplate make_agent_template(const std::filesystem::path& path, std::string about) {
    return AgentTemplate{path, last_component(path.string()), std::move(about)};
}

// The paths stay relative here; agent_config_from_text starts from this value and makes them
// absolute.
AgentConfig default_agent_config() {
    AgentConfig config;
    // Exec'd as it stands, found on the PATH; never through a shell.
    config.command = {"claude"};
    config.routes = {builtin_route(RouteKind::Edit), builtin_route(RouteKind::NewGame),
                     builtin_route(RouteKind::Fix)};
    config.prompts_dir = "prompts/agent";
    for (const TemplateRow& row : builtin_template_rows()) {
        config.templates.push_back(make_agent_template(row.path, std::string(row.about)));
    }
    config.starter = "games/blank";
    return config;
}

std::expected<AgentConfig, std::string> load_agent_config(const std::filesystem::path& path) {
    auto text = read_text(path);
    if (!text) return std::unexpected(fmt::format("{}: {}", path.string(), text.error()));
    return agent_config_from_text(*text, path);
}

std::expected<AgentConfig, std::string> agent_config_from_text(std::string_view text,
                                                               const std::filesystem::path& path) {
    const std::string shown = path.string();
    auto fail = [&](std::string_view reason) {
        return std::unexpected(fmt::format("{}: {}", shown, reason));
    };
    auto doc = tr::parse(text);
    if (!doc) return fail(tr::problem_text(text, doc.error()));
    auto file = tr::read_record<File>(*doc, "File", k_file_fields, {}, tr::UnknownKeys::refuse);
    if (!file) return fail(tr::problem_text(text, file.error()));

    std::error_code ec;
    const std::filesystem::path parent = path.parent_path();
    // A bare file name such as "agent.toml" has an empty parent, which stands for the current
    // folder. Making the base absolute now keeps the resolved paths valid if the working folder
    // changes later.
    const std::filesystem::path base =
        std::filesystem::absolute(parent.empty() ? std::filesystem::path(".") : parent, ec);
    if (ec) return fail(ec.message());

    AgentConfig config = default_agent_config();
    // The built-in routes are dropped so that the list holds just what the file gives; route_for
    // fills the gaps.
    config.routes.clear();
    // Written in RouteKind order, which gives config.routes its order whatever the order in the
    // file. The pointer is null when the file has no routes table at all.
    const std::array<std::pair<RouteKind, const std::optional<RouteFile>*>, 3> given = {{
        {RouteKind::Edit, file->routes ? &file->routes->edit : nullptr},
        {RouteKind::NewGame, file->routes ? &file->routes->new_game : nullptr},
        {RouteKind::Fix, file->routes ? &file->routes->fix : nullptr},
    }};
    for (const auto& [kind, route] : given) {
        // Two separate absences: no routes table (null pointer), or a table without this kind
        // (empty optional).
        if (route != nullptr && *route)
            config.routes.push_back({kind, (*route)->model, (*route)->prompt});
    }
    // The token is read once, at load, so an unreadable token file fails the whole configuration.
    // That message names the token file rather than the configuration file. Trimming drops the
    // line end that text editors add.
    if (file->platform) {
        const std::filesystem::path token_path = joined(base, file->platform->token_file);
        auto token = read_text(token_path);
        if (!token)
            return std::unexpected(fmt::format("{}: {}", token_path.string(), token.error()));
        config.platform =
            AgentPlatform{file->platform->url, std::string(base::trim_white_space(*token))};
    }
    // A templates list replaces the built-in ones instead of adding to them, so an empty list
    // leaves no templates.
    if (file->templates) {
        config.templates.clear();
        for (TemplateFile& entry : *file->templates) {
            config.templates.push_back(make_agent_template(entry.path, std::move(entry.about)));
        }
    }
    // The backend is settled before the command is, because the messages backend changes the
    // default command. A command written in the file is applied afterwards and wins for either
    // backend.
    if (!file->backend || *file->backend == "claude") {
        config.backend = AgentBackend::Claude;
    } else if (*file->backend == "messages") {
        config.backend = AgentBackend::Messages;
        config.command = {"tovlen-agent-loop"};
    } else {
        return fail(
            fmt::format("backend = \"{}\": expected \"claude\" or \"messages\"", *file->backend));
    }
    if (file->command) config.command = std::move(*file->command);
    config.prompts_dir = joined(base, file->prompts_dir.value_or("prompts/agent"));
    // Also covers the built-in templates when the file lists none, so these too are looked for
    // beside the configuration file. Only the path changes; the name was fixed earlier.
    for (AgentTemplate& entry : config.templates) entry.path = joined(base, entry.path);
    config.starter = joined(base, file->starter.value_or("games/blank"));
    // Caps past the clock's range mean no cap in practice; they are held at its end.
    constexpr std::uint64_t longest = std::numeric_limits<std::chrono::seconds::rep>::max();
    // The minimum is taken while the value is still unsigned. With a 64-bit signed count, 2^63
    // cast directly would become a negative cap; here it is held at 2^63 - 1. A missing key gives
    // 900.
    config.run_cap = std::chrono::seconds(static_cast<std::chrono::seconds::rep>(
        std::min(file->run_cap_secs.value_or(900), longest)));
    config.max_fix_rounds = file->max_fix_rounds.value_or(3);
    config.strong_model = std::move(file->strong_model);
    if (file->pass_environment) {
        for (std::string& name : *file->pass_environment) {
            // Environment entries have the form NAME=value, so a name can't contain "=": "LANG"
            // passes, "LANG=C" and "" fail the load. The name is moved only after the check, since
            // the message quotes it.
            if (name.empty() || name.find('=') != std::string::npos) {
                return fail(fmt::format("pass_environment: \"{}\" is not a variable name", name));
            }
            config.pass_environment.push_back(std::move(name));
        }
    }
    return config;
}

}  // namespace dravo::agent
