#pragma once
// The `Remote` table: declarations of remote events with their argument fields and rates,
// sends into the outbox and handlers; and the two steps the sends share.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "dravo/dravo-script/host/script_state.h"

struct lua_State;

namespace dravo::script {

/// A copy of the declared event, or "<name>: no remote event <event>; declare it with
/// Remote.event".
std::expected<RemoteEventSchema, std::string> find_remote_event(const RemoteRegistry& registry,
                                                                std::string_view event,
                                                                std::string_view name);

/// The message of a send: the arguments table at `index` (0 or nil: every default) converted
/// and fitted to the event's fields; failures after "<name>: ".
std::expected<RemoteMessage, std::string> build_remote_payload(lua_State* lua,
                                                               const RemoteRegistry& registry,
                                                               std::string_view event, int index,
                                                               std::string_view name);

/// Installs `Remote` with event, send, sendTo, broadcast and on, in this order.
void register_remote(lua_State* lua, std::shared_ptr<ScriptState> state);

}  // namespace dravo::script
