#pragma once
// The billboard ad of a hosted server: the room's link to the platform's ad, the task that
// fetches it, and the world's side — whether the game has billboards, and putting a text on all
// of them.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/platform_client.h"
#include "dravo/dravo-server/commerce/service_links.h"
#include "dravo/dravo-server/session/options.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace dravo::server {

struct Room;

/// The room's billboard state on a hosted server.
struct BillboardLink {
    using Clock = std::chrono::steady_clock;

    platform_api::PlatformClient client;
    std::string game;
    /// When the last fetch started; none before the first.
    std::optional<Clock::time_point> last_fetch;
    /// The ad texts the fetches bring.
    ServiceChannel<std::string> texts;
};

/// A fetch starts this long after the start of the previous one (s).
inline constexpr std::chrono::seconds billboard_fetch_gap{600};

/// The longest text a billboard shows (Unicode scalar values).
inline constexpr std::size_t billboard_text_chars = 80;

/// The billboard link of a hosted server (platform address and host token); none otherwise.
std::optional<BillboardLink> start_billboards(const ServerOptions& options);

/// GET the ad: its text is sent, a null ad sends nothing, a failure is a warning ("warning:
/// asking for the billboard ad: {}").
boost::asio::awaitable<void> fetch_billboard_ad(platform_api::PlatformClient client,
                                                std::string game, ServiceSender<std::string> out,
                                                std::chrono::seconds limit = service_request_limit);

/// The entities that carry the `Billboard` component, ascending; none without the kind.
std::vector<morva::world::ScriptId> billboard_entities(const morva::world::World& world);

/// How many entities carry the `Billboard` component; 0 without the kind.
std::uint64_t billboard_count(const morva::world::World& world);

/// Puts the first 80 characters of `text` on every entity that carries `Billboard` and answers
/// how many those were; nothing and 0 without the kind. The world keeps what fits the field's
/// 80 bytes, cut at a character.
std::uint64_t set_billboard_text(morva::world::World& world, std::string_view text);

/// The pass's billboard step: the texts that came, then a fetch when the game has billboards
/// and none started in the last 600 s. The time counts from the fetch's start, so a failed
/// fetch is tried again 600 s later.
void billboard_step(Room& room, BillboardLink::Clock::time_point now);

}  // namespace dravo::server
