#pragma once
// The host bot Zib: a plain state object the room feeds with what happened each tick and asks
// once per tick for a line. It waits after it arrives, keeps a 20-second gap between lines,
// stays quiet while players chat busily, and drops an occasion whose comment would come late.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "morva/morva-zib/deck.h"

namespace morva::zib {

/// One waiting line: the player it is about (empty for `Mentioned` and `Invite`), the tick
/// from which it may be said, and its pool.
struct PendingLine {
    std::string name;
    std::uint32_t due = 0;
    Pool pool = Pool::Welcome;
    bool operator==(const PendingLine&) const = default;
};

struct HostBot {
    std::vector<PendingLine> pending;
    /// One tick per player chat line seen, oldest first.
    std::deque<std::uint32_t> recent_chat;
    std::optional<std::uint32_t> started;
    std::optional<std::uint32_t> last_line;
    std::optional<std::uint32_t> last_mentioned;
    std::optional<std::uint32_t> last_invite;
    std::uint64_t rng = 0;
    /// Players who had, or are waiting for, a welcome.
    std::set<std::string> greeted;
    std::map<Pool, Deck> decks;
};

/// What the room reports.
namespace bot_event {
struct Joined {
    std::string name;
};
struct Chat {
    std::string name;
    std::string text;
};
struct Finished {
    std::string name;
};
struct Won {
    std::string name;
};
struct CheckpointReached {
    std::string name;
};
struct Respawned {
    std::string name;
};
struct RoundOver {};
}  // namespace bot_event

using HostBotEvent =
    std::variant<bot_event::Joined, bot_event::Chat, bot_event::Finished, bot_event::Won,
                 bot_event::CheckpointReached, bot_event::Respawned, bot_event::RoundOver>;

/// A bot seeded with `seed`, one unshuffled deck per pool, inactive.
HostBot host_bot_new(std::uint64_t seed);

/// Starts the bot at `now` and reports each name as joined, in order.
void activate(HostBot& bot, const std::vector<std::string>& names, std::uint32_t now,
              std::uint32_t tick_hz);

/// Queues what the event calls for.
void observe(HostBot& bot, const HostBotEvent& event, std::uint32_t now, std::uint32_t tick_hz);

/// The line to say in this tick, or none.
std::optional<std::string> next_line(HostBot& bot, std::uint32_t now, std::uint32_t tick_hz);

/// Forgets the player's welcome and every line waiting for exactly that name.
void forget_player(HostBot& bot, std::string_view name);

/// "[BOT] Zib".
std::string bot_display_name();

}  // namespace morva::zib
