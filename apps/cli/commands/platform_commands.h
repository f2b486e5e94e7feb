#pragma once
// The commands that talk to the platform: login, whoami, publish, versions, rollback, pull and
// describe. Each reads what it needs on this machine (the login store, the game folder, the
// listings file) before its first request.

#include <filesystem>
#include <optional>

#include "apps/cli/cli.h"
#include "apps/cli/commands/commands.h"
#include "lib/base/error.h"

namespace cli {

using ConfigPath = std::optional<std::filesystem::path>;

base::Result<void> run_platform_command(const Login& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Whoami& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Publish& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Versions& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Rollback& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Pull& command, const ConfigPath& config,
                                        CommandContext& context);
base::Result<void> run_platform_command(const Describe& command, const ConfigPath& config,
                                        CommandContext& context);

}  // namespace cli
