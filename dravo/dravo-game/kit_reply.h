#pragma once
// The UI reply as the genre kits' claim and reply hooks see it: the client's reply, lent for the
// call. The kits declare the type; the game host, which hands replies to them, defines it.

#include "dravo/dravo-net/client_message.h"

namespace morva::blocks {

/// One client's UI reply, lent to a kit hook for the length of the call.
struct UiReply {
    const dravo::net::UiReply& reply;
};

}  // namespace morva::blocks
