#include "apps/cli/commands/commands.h"

namespace cli {

base::Result<void> run_commands(Cli cli, CommandContext& context) {
    return base::fail("{} is not available yet", command_name(cli.command));
}

}  // namespace cli
