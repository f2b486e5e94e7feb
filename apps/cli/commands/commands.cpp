/*
 * Picks a runner by the command's type: `Init`, `Dev`, `Check`, `Types` and `Test` go to the local
 * one, the others to the platform one, which also gets `cli.config`.
 */
#include "apps/cli/commands/commands.h"

#include <variant>

#include "apps/cli/commands/local_commands.h"
#include "apps/cli/commands/platform_commands.h"

namespace cli {

base::Result<void> run_commands(Cli cli, CommandContext& context) {
    return std::visit(
        [&](auto& command) -> base::Result<void> {
            using T = std::decay_t<decltype(command)>;
            // `decltype(command)` is a reference such as `Init&`; without the decay above, no
            // comparison here would match and `Init` would reach the else branch.
            if constexpr (std::is_same_v<T, Init> || std::is_same_v<T, Dev> ||
                          std::is_same_v<T, Check> || std::is_same_v<T, Types> ||
                          std::is_same_v<T, Test>) {
                return run_local_command(command, context);
            } else {
                return run_platform_command(command, cli.config, context);
            }
        },
        cli.command);
}

}  // namespace cli
