#pragma once
// Client events for the scripts, queued by the game host between ticks: remote events, UI
// replies and (on a client) HUD element events. Each is checked against what its handlers rely
// on (the declared schema and rate of a remote event); a refused event is dropped whole with at
// most one log line every 10 seconds per sender and kind; handlers run as tasks due this tick.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-script/host/host.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::script {

/// What happened to a HUD button or input.
enum class HudEventKind : std::uint8_t { Press = 0, Typed = 1, Submitted = 2, Closed = 3 };

/// A HUD element event; `text` for Typed (the text so far) and Submitted.
struct HudEvent {
    HudEventKind kind = HudEventKind::Press;
    std::string text;
};

namespace inbound {
/// A player's UI reply that concerns the scripts.
struct Ui {
    net::UiReply reply;
    std::uint32_t player = 0;
};
/// A remote event; `from` is the sending player on the server, none on a client.
struct Remote {
    RemoteMessage message;
    std::optional<std::uint32_t> from;
};
/// An event of one of the client's own HUD elements.
struct Hud {
    std::string id;
    HudEvent event;
};
}  // namespace inbound

/// One queued client event.
using InboundEvent = std::variant<inbound::Ui, inbound::Remote, inbound::Hud>;

/// Checks each event in queue order and queues its handlers as calls due this tick.
void dispatch_inbound_events(ScriptHost& host, const morva::world::World& world,
                             std::vector<InboundEvent> events);

/// Forgets what the dispatch keeps for a player who left (rate buckets, drop marks).
void forget_inbound_player(ScriptState& state, std::uint32_t player);

/// `text` cut to its first 64 characters and escaped for a log line: backslash, quotes, tab,
/// CR, LF and NUL as backslash escapes, other unprintable characters (and a combining mark in
/// first place) as "\u{hex}".
std::string quoted_client_text(std::string_view text);

}  // namespace dravo::script
