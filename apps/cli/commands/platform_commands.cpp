#include "apps/cli/commands/platform_commands.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>
#include <exception>

#include "apps/cli/commands/platform/platform_commands_async.h"
#include "apps/cli/runtime.h"

namespace cli {
namespace {

/// Runs a command's task on the runtime's workers and waits for its result.
base::Result<void> run_on(CommandContext& context, CommandTask task) {
    auto done =
        boost::asio::co_spawn(context.runtime.io(), std::move(task), boost::asio::use_future);
    try {
        return done.get();
    } catch (const std::exception& e) {
        return base::fail(base::Error(e.what()));
    }
}

}  // namespace

base::Result<void> run_platform_command(const Login& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, login_device(config, command, context.out));
}

base::Result<void> run_platform_command(const Whoami&, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_whoami(config, context.out));
}

base::Result<void> run_platform_command(const Publish& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_publish(config, command, context.out));
}

base::Result<void> run_platform_command(const Versions& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_versions(config, command, context.out));
}

base::Result<void> run_platform_command(const Rollback& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_rollback(config, command, context.out));
}

base::Result<void> run_platform_command(const Pull& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_pull(config, command, context.out));
}

base::Result<void> run_platform_command(const Describe& command, const ConfigPath& config,
                                        CommandContext& context) {
    return run_on(context, run_describe(config, command, context.out));
}

}  // namespace cli
