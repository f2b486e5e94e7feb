#pragma once
// Hosted commerce: the room's link to the platform's receipts and passes, and the three tasks
// that make its requests — the receipts poll, the acknowledgement of one receipt and the passes
// of a joining account. The tasks hold copies of what they need and never touch the room; their
// answers come back on the link's channels, which the room's platform pass reads.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-platform-api/hosted/client_commerce.h"
#include "dravo/dravo-server/commerce/service_links.h"
#include "dravo/dravo-server/session/options.h"

namespace morva::world {
struct World;
}

namespace dravo::server {

struct Room;

/// The passes of one joining player: its character entity and the products its account owns.
struct PassAnswer {
    std::uint32_t entity = 0;
    std::vector<std::string> products;
};

/// The room's commerce state on a hosted server whose game uses the commerce block.
struct CommerceLink {
    using Clock = std::chrono::steady_clock;

    platform_api::PlatformClient client;
    std::string game;
    /// The instant the next receipts poll counts from; none while a poll is out.
    std::optional<Clock::time_point> next_poll;
    ServiceChannel<std::vector<platform_api::Receipt>> receipts;
    ServiceChannel<PassAnswer> passes;
    /// Receipts already warned about because this build cannot complete purchases.
    std::set<std::int64_t> warned;
};

/// Polls wait this long after the answer of the previous poll (s).
inline constexpr std::chrono::seconds receipts_poll_gap{2};

/// Whether some block of the game needs the platform's purchases (`HostService::commerce`).
bool commerce_on(const morva::world::World& world);

/// The commerce link of a hosted server (platform address and host token), its first poll due
/// at `now`; none otherwise.
std::optional<CommerceLink> start_commerce(const ServerOptions& options,
                                           CommerceLink::Clock::time_point now);

/// GET the receipts and send them, or an empty list after a warning ("warning: polling
/// receipts: {}"), so that the next poll follows.
boost::asio::awaitable<void> poll_receipts(platform_api::PlatformClient client, std::string game,
                                           ServiceSender<std::vector<platform_api::Receipt>> out,
                                           std::chrono::seconds limit = service_request_limit);

/// POST the receipt's acknowledgement; a failure is a warning ("warning: acking receipt {}: {}").
boost::asio::awaitable<void> ack_receipt(platform_api::PlatformClient client, std::string game,
                                         std::int64_t receipt,
                                         std::chrono::seconds limit = service_request_limit);

/// GET the account's passes and send them for the entity; a failure is a warning ("warning:
/// passes of account {}: {}") and sends nothing.
boost::asio::awaitable<void> fetch_passes(platform_api::PlatformClient client, std::string game,
                                          ServiceSender<PassAnswer> out, std::int64_t account,
                                          std::uint32_t entity,
                                          std::chrono::seconds limit = service_request_limit);

/// The pass's commerce step: the passes that came, then each receipt of the lists that came
/// (completed for the first joined session of its account and acknowledged whatever the
/// completion answered; a buyer who is not playing gets it on a later poll), then the next poll
/// when 2 s have passed since the last answer, then the "granted" lines.
void commerce_step(Room& room, std::span<const AccountPair> pairs, std::uint32_t tick,
                   CommerceLink::Clock::time_point now);

}  // namespace dravo::server
