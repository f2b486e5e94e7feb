#pragma once
// The hosted steps of the server start: the world save read from the platform, and the
// platform services opened for the room (commerce only when the game uses its block, the
// leaderboards only when the game has them, the trade logs only when it trades).

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "dravo/dravo-game/save_storage.h"
#include "dravo/dravo-server/session/options.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

struct Room;

/// How long the start waits for the platform's world save (s).
inline constexpr std::chrono::seconds world_save_load_limit{60};

/// The hosted world save: none when the platform has none (204, or 404 "no_world"); the
/// platform's error otherwise.
boost::asio::awaitable<base::Result<std::optional<std::string>>> load_hosted_world_save(
    const game::HostedSaves& saves);

/// Where a hosted server's saves go: the platform, when the options name it and its token.
std::optional<game::HostedSaveLink> hosted_save_link(const ServerOptions& options);

/// Opens the platform services of a hosted server for the room, their tasks on `runtime`.
void open_platform_services(Room& room, const ServerOptions& options,
                            boost::asio::io_context& runtime);

}  // namespace dravo::server
