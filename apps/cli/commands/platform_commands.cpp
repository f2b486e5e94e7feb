#include "apps/cli/commands/platform_commands.h"

#include <fmt/format.h>

#include "apps/cli/commands/platform/listings.h"
#include "apps/cli/commands/platform/login_store.h"
#include "dravo/dravo-package/loader.h"
#include "lib/base/text.h"

namespace cli {
namespace {

/// The platform's web API client is not part of this build yet: every request stops here.
base::Result<void> platform_not_available(const Command& command) {
    return base::fail("{} is not available yet", command_name(command));
}

}  // namespace

base::Result<void> run_platform_command(const Login& command, const ConfigPath&, CommandContext&) {
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Whoami& command, const ConfigPath& config,
                                        CommandContext&) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Publish& command, const ConfigPath& config,
                                        CommandContext& context) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    auto loaded = dravo::package::load_package_folder(command.dir);
    if (!loaded) return base::fail("{}: {}", command.dir.string(), loaded.error().to_string());
    for (const auto& warning : loaded->warnings) {
        if (auto line = context.out.line(fmt::format(
                "warning: {}: {}", base::escape_controls(warning.path), warning.message));
            !line) {
            return line;
        }
    }
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Versions& command, const ConfigPath& config,
                                        CommandContext&) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Rollback& command, const ConfigPath& config,
                                        CommandContext&) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Pull& command, const ConfigPath& config,
                                        CommandContext&) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    return platform_not_available(command);
}

base::Result<void> run_platform_command(const Describe& command, const ConfigPath& config,
                                        CommandContext&) {
    if (auto client = client_from_login_store(config); !client) {
        return std::unexpected(client.error());
    }
    auto entries = read_listings(command.file);
    if (!entries) return std::unexpected(entries.error());
    // Every entry was checked; an empty list changes nothing and needs no request.
    if (entries->empty()) return {};
    return platform_not_available(command);
}

}  // namespace cli
