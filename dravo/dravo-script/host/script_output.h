#pragma once
// What leaves a side after a step: remote-event sends (to the server, to one player, to all).
// Entries are kept in the order the script API queued them.

#include <cstdint>
#include <variant>

#include "morva/morva-world/package/validate.h"

namespace dravo::script {

using morva::world::package::RemoteMessage;

/// A client's remote event for the server.
struct RemoteToServer {
    RemoteMessage message;
};
/// A server's remote event for one player (its script id).
struct RemoteToPlayer {
    RemoteMessage message;
    std::uint32_t player = 0;
};
/// A server's remote event for every player.
struct RemoteToAll {
    RemoteMessage message;
};

/// One outbox entry.
using ScriptOutput = std::variant<RemoteToServer, RemoteToPlayer, RemoteToAll>;

}  // namespace dravo::script
