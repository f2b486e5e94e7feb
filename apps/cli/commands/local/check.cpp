#include "apps/cli/commands/local/check.h"

#include "dravo/dravo-package/loader.h"

namespace cli {

Issue new_issue(std::string path, std::string message) {
    return Issue{.path = std::move(path), .message = std::move(message)};
}

std::expected<PackageForCheck, Issues> load_for_check(const std::filesystem::path& folder) {
    auto loaded = dravo::package::load_package_folder(folder);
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
        return std::unexpected(
            Issues{new_issue(error.message.substr(0, colon), error.message.substr(colon + 2))});
    }
    return PackageForCheck{.package = std::move(loaded->package),
                           .warnings = std::move(loaded->warnings)};
}

CheckReport check_folder(const std::filesystem::path& folder) {
    auto loaded = load_for_check(folder);
    if (!loaded) return CheckReport{.errors = std::move(loaded.error()), .warnings = {}};
    return CheckReport{.errors = {}, .warnings = std::move(loaded->warnings)};
}

std::string render_issues(const Issues& errors, const Issues& warnings) {
    std::string text;
    for (const Issue& issue : errors) text += "error: " + issue.path + ": " + issue.message + "\n";
    for (const Issue& issue : warnings) {
        text += "warning: " + issue.path + ": " + issue.message + "\n";
    }
    return text;
}

}  // namespace cli
