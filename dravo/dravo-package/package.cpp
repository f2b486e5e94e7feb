#include "dravo/dravo-package/package.h"

#include <fmt/format.h>

#include "lib/base/text.h"

namespace dravo::package {

std::string Issue::to_string() const {
    return fmt::format("{}: {}", base::escape_controls(path), message);
}

std::string_view side_name(Side side) {
    switch (side) {
        case Side::Server:
            return "server";
        case Side::Client:
            return "client";
        case Side::Shared:
            return "shared";
    }
    return "server";
}

PackageError PackageError::io(std::string message) {
    return PackageError{Kind::Io, std::move(message), {}};
}

PackageError PackageError::bundle(std::string message) {
    return PackageError{Kind::Bundle, std::move(message), {}};
}

PackageError PackageError::problems(Issues issues) {
    return PackageError{Kind::Problems, {}, std::move(issues)};
}

std::vector<std::string> PackageError::lines() const {
    if (kind != Kind::Problems) return {message};
    std::vector<std::string> out;
    out.reserve(issues.size());
    for (const Issue& issue : issues) out.push_back(issue.to_string());
    return out;
}

std::string PackageError::to_string() const { return fmt::format("{}", fmt::join(lines(), "\n")); }

}  // namespace dravo::package
