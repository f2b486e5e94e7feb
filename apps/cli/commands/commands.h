#pragma once
// The command runner: executes the one command of a parsed command line.

#include "apps/cli/cli.h"
#include "apps/cli/output.h"
#include "lib/base/error.h"

namespace cli {

class Runtime;

/// What every command may use: the output writer and the runtime.
struct CommandContext {
    OutputWriter& out;
    Runtime& runtime;
};

/// Runs the command of `cli`; result lines go through `context.out`.
base::Result<void> run_commands(Cli cli, CommandContext& context);

}  // namespace cli
