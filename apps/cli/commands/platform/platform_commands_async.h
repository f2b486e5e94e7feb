#pragma once
// The platform commands as asynchronous tasks on the command line's runtime: each builds its
// client, sends its requests one at a time and writes its result lines through `out`.

#include <boost/asio/awaitable.hpp>
#include <filesystem>
#include <optional>

#include "apps/cli/cli.h"
#include "apps/cli/output.h"
#include "lib/base/error.h"

namespace cli {

using ConfigPath = std::optional<std::filesystem::path>;
using CommandTask = boost::asio::awaitable<base::Result<void>>;

/// Signs this machine in with a device code (see device_login.cpp).
CommandTask login_device(const ConfigPath& config, const Login& command, OutputWriter& out);
/// "@{handle} ({display name}) on {platform}".
CommandTask run_whoami(const ConfigPath& config, OutputWriter& out);
/// Bundles the folder and publishes it, creating the game first when it doesn't exist.
CommandTask run_publish(const ConfigPath& config, const Publish& command, OutputWriter& out);
/// One line per version, the current one marked "*".
CommandTask run_versions(const ConfigPath& config, const Versions& command, OutputWriter& out);
/// Makes a version current.
CommandTask run_rollback(const ConfigPath& config, const Rollback& command, OutputWriter& out);
/// Downloads the current version into a folder; nothing is written before the bundle reads.
CommandTask run_pull(const ConfigPath& config, const Pull& command, OutputWriter& out);
/// Sends the checked listings, one update per game, in file order.
CommandTask run_describe(const ConfigPath& config, const Describe& command, OutputWriter& out);

}  // namespace cli
