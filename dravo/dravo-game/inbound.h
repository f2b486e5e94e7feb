#pragma once
// Client events queued for the server scripts: a remote event or a UI reply, each with the
// player that sent it. The game host queues them between ticks; the next tick hands them all to
// the script step in queueing order.

#include <string>
#include <variant>

#include "dravo/dravo-net/client_message.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace dravo::game {

/// A remote event a player's client sent: its name and arguments as they came.
struct RemoteInbound {
    morva::world::ScriptId player = 0;
    std::string name;
    morva::schema::ValueList args;
};

/// A UI reply passed on to the scripts, with the entity of the player who sent it.
struct UiReplyInbound {
    morva::world::ScriptId player = 0;
    net::UiReply reply;
};

/// One client event for the scripts.
using InboundEvent = std::variant<RemoteInbound, UiReplyInbound>;

}  // namespace dravo::game
