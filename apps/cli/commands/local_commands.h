#pragma once
// The commands that work on the local game folder only: init, dev, check, types and test.

#include <filesystem>

#include "apps/cli/cli.h"
#include "apps/cli/commands/commands.h"
#include "apps/cli/output.h"
#include "lib/base/error.h"

namespace cli {

/// Checks the folder, prints the report and "Check passed."; fails when the check found errors.
base::Result<void> run_check(const std::filesystem::path& folder, OutputWriter& out);

base::Result<void> run_local_command(const Init& command, CommandContext& context);
base::Result<void> run_local_command(const Dev& command, CommandContext& context);
base::Result<void> run_local_command(const Check& command, CommandContext& context);
base::Result<void> run_local_command(const Types& command, CommandContext& context);
base::Result<void> run_local_command(const Test& command, CommandContext& context);

}  // namespace cli
