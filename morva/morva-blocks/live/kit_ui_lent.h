#pragma once
// The UI reply and message types the genre kits declare and the game host defines: a client's
// reply lent to a kit hook and one UI message of a kit. Light, so that a kit's binding can read
// them without the game host.

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"

namespace morva::blocks {

/// One client's UI reply, lent to a kit hook for the length of the call.
struct UiReply {
    const dravo::net::UiReply& reply;
};

/// One UI message of a kit to a player's client.
struct UiMessage {
    dravo::net::UiMessageDto message;
};

}  // namespace morva::blocks
