#pragma once
// The studio requests the session answers: `Hello` admits an editor that carries the token
// (compared in constant time), every other kind needs an editor (the worker, the MCP thread's
// trusted caller, skips that check), `Op` reads an edit or a stock layout request, `Undo` and
// `Redo` step the shared history and `Reset` asks for a restart. The kinds the room serves
// itself reach the session only from the worker and are refused with fixed answers.

#include <cstdint>
#include <optional>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-studio/session/session.h"

namespace dravo::studio {

/// One request from an editor's connection (`key`) or from the worker (none).
StudioUpdate handle_studio_request(StudioSession& session, std::optional<net::ConnId> key,
                                   const net::StudioRequest& request, morva::world::World& world,
                                   Instant now);

/// One request from the worker: a `Hello` is granted whatever its token and adds no editor.
StudioUpdate handle_worker_request(StudioSession& session, const net::StudioRequest& request,
                                   morva::world::World& world, Instant now);

/// The request's sequence number: that of `Op`, `Undo` and `Redo`, else 0.
std::uint32_t request_seq(const net::StudioRequest& request);

/// Whether the connection sent `wrong_token_limit` wrong tokens (the room then closes it).
bool too_many_wrong_tokens(const StudioSession& session, net::ConnId key);

}  // namespace dravo::studio
