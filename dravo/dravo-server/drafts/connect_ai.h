#pragma once
// An editor's own AI on a hosted studio: the connect token asked of the platform (or revoked)
// on the server's runtime, one request at a time per room, and its answer handed to the asking
// editor alone. The room keeps nothing of the token.

#include <boost/asio/awaitable.hpp>

#include "dravo/dravo-net/messages/studio_answer.h"
#include "dravo/dravo-platform-api/platform_client.h"
#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// An editor's ConnectAi (`disconnect` false) or DisconnectAi request. Refusals, as
/// ConnectFailed: "only a hosted studio connects your own AI", "this studio can't connect your
/// own AI", "already asking; try again in a moment".
void request_connect_ai(Room& room, net::ConnId editor, bool disconnect);

/// The platform request: ConnectAi{url, token}, Console{"studio: your AI is disconnected"}, or
/// ConnectFailed with the error body's message.
boost::asio::awaitable<net::StudioAnswer> connect_token_task(platform_api::PlatformClient client,
                                                             bool disconnect);

}  // namespace dravo::server
