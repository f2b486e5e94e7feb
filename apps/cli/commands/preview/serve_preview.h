#pragma once
// The body of `dev`: starts the local game server with folder watching on and, unless
// headless, the browser preview on 127.0.0.1; keeps the editor files fresh after every reload
// and returns when the server stops.

#include <cstdint>
#include <filesystem>

#include "apps/cli/output.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace cli {

/// Runs `dev` on `folder` (as typed) with the preview on `port` (0: the system picks one);
/// the preview's tasks run on `io`. Success once the server has stopped.
base::Result<void> serve_preview(const std::filesystem::path& folder, std::uint16_t port,
                                 bool headless, OutputWriter& out, boost::asio::io_context& io);

}  // namespace cli
