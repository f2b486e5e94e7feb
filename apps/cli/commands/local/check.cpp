/*
 * Turns a game folder into sorted lists of errors and warnings, and those into text.
 * `check_folder` loads the package and resolves its blocks through `load_for_check`, then hands
 * the result to `check_world_steps` and joins both sets of warnings. A failed load ends the check
 * early with errors alone. The `check_side_scripts` here compiles scripts without running them and
 * is not part of that path; type generation calls it.
 */
#include "apps/cli/commands/local/check.h"

#include <fmt/format.h>

#include "apps/cli/commands/local/check_world.h"
#include "dravo/dravo-package/loader/loader.h"
#include "lib/base/text.h"
#include "lib/luau/frontend/compile.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-world/package/validate.h"

namespace cli {

Issue new_issue(std::string path, std::string message) {
    return Issue{.path = std::move(path), .message = std::move(message)};
}

std::expected<PackageForCheck, Issues> load_for_check(const std::filesystem::path& folder) {
    auto loaded =
        dravo::package::load_package_folder(folder, morva::world::package::package_load_options());
    if (!loaded) {
        const dravo::package::PackageError& error = loaded.error();
        if (error.kind == dravo::package::PackageError::Kind::Problems) {
            return std::unexpected(error.issues);
        }
        // A single failure text names its place before the first ": ".
        const std::size_t colon = error.message.find(": ");
        if (colon == std::string::npos) {
            return std::unexpected(Issues{new_issue("package", error.message)});
        }
        // "a.toml: bad: x" gives path "a.toml" and message "bad: x"; the 2 skips the colon and the
        // space.
        return std::unexpected(
            Issues{new_issue(error.message.substr(0, colon), error.message.substr(colon + 2))});
    }
    PackageForCheck result{.package = std::move(loaded->package),
                           .configs = {},
                           .kits = {},
                           .warnings = std::move(loaded->warnings)};
    // The kits come first because both the requirement warnings and the block resolution below
    // take them.
    result.kits = morva::blocks::package_live_kits(result.package);
    // The kits' failing requirements, as the game host's install tells them.
    for (auto& warning : morva::blocks::kit_requirement_warnings(result.package, result.kits)) {
        result.warnings.push_back(std::move(warning));
    }
    const auto& manifest = result.package.manifest;
    auto resolved =
        morva::blocks::resolve_game_blocks(manifest.blocks, manifest.tables, result.kits);
    // The warnings gathered so far are dropped here, since the error result carries just the
    // resolver's issues.
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    result.configs = std::move(resolved->configs);
    for (auto& warning : resolved->warnings) result.warnings.push_back(std::move(warning));
    return result;
}

Issues check_side_scripts(dravo::package::Side side,
                          const std::vector<dravo::package::Script>& scripts) {
    using dravo::package::Side;
    Issues issues;
    for (const auto& script : scripts) {
        // The client side takes client scripts alone; the server side takes server and shared
        // ones.
        const bool loads =
            script.side == side || (side == Side::Server && script.side == Side::Shared);
        if (!loads) continue;
        // A shared script with path "util" compiles as module "shared/util", while a server script
        // "main" stays "main".
        const std::string module =
            script.side == Side::Shared ? "shared/" + script.path : script.path;
        auto compiled = luau::compile_to_lua(script.source, module);
        // A failure doesn't end the loop, so one call reports every script that fails to compile.
        if (compiled) continue;
        issues.push_back(new_issue(
            fmt::format("{}/{}.luau", dravo::package::side_name(script.side), script.path),
            "Compile: " + compiled.error().to_string()));
    }
    return issues;
}

CheckReport check_folder(const std::filesystem::path& folder) {
    auto loaded = load_for_check(folder);
    if (!loaded) return CheckReport{.errors = std::move(loaded.error()), .warnings = {}};
    // Must run before `loaded->warnings` is moved out below: it takes `loaded` by reference and
    // may remove warnings that a server script's command handling settles.
    CheckReport steps = check_world_steps(*loaded);
    CheckReport report{.errors = {}, .warnings = std::move(loaded->warnings)};
    report.errors = std::move(steps.errors);
    for (auto& issue : steps.warnings) report.warnings.push_back(std::move(issue));
    return report;
}

// Two empty lists give an empty text; otherwise the text ends with a line feed, which callers may
// have to trim.
std::string render_issues(const Issues& errors, const Issues& warnings) {
    std::string text;
    // Paths come from file names, which may hold any byte but "/": a line feed in one must
    // not start a line of its own.
    for (const Issue& issue : errors) {
        text += "error: " + base::escape_controls(issue.path) + ": " + issue.message + "\n";
    }
    for (const Issue& issue : warnings) {
        text += "warning: " + base::escape_controls(issue.path) + ": " + issue.message + "\n";
    }
    return text;
}

}  // namespace cli
