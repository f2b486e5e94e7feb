// Remote events: declarations, sends into the outbox, handlers and the inbound step.

#include "dravo/dravo-script/api/remote_events.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/kept_memory.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/field_specs.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;
using morva::schema::Value;

// Accepts an absent argument or nil as well as a table, for the optional options and payload
// arguments.
void table_or_nil_arg(lua_State* lua, int position) {
    int type = lua_type(lua, position);
    if (type != LUA_TNONE && type != LUA_TNIL && type != LUA_TTABLE) {
        raise_argument_error(lua, position, "table");
    }
}

// Leaves out the name, since both schemas come from the same registry key.
bool same_schema(const RemoteEventSchema& a, const RemoteEventSchema& b) {
    return a.rate == b.rate && morva::schema::field_def_lists_equal(a.fields, b.fields);
}

std::uint32_t read_rate(lua_State* lua, int options) {
    // Without options, or without a rate in them, an event gets the default rate of 10.
    if (lua_type(lua, options) != LUA_TTABLE) return 10;
    lua_getfield(lua, options, "rate");
    int type = lua_type(lua, -1);
    if (type == LUA_TNIL) {
        lua_pop(lua, 1);
        return 10;
    }
    if (type != LUA_TNUMBER) {
        raise_error(lua, "Remote.event: rate must be a number, got {}", script_type_name(lua, -1));
    }
    double rate = lua_tonumber(lua, -1);
    lua_pop(lua, 1);
    // NaN has to be caught before the conversion below, where it would be undefined behaviour.
    if (std::isnan(rate) || rate <= 0) return 0;
    // Fractions are cut and large values clamped to the 32-bit maximum, as converting a double out
    // of range is undefined. So 2.9 gives 2, 0.5 gives 0 and 1e12 gives 4294967295.
    return static_cast<std::uint32_t>(std::min(std::trunc(rate), 4294967295.0));
}

int remote_event(lua_State* lua, ScriptState& state) {
    std::string name = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    table_or_nil_arg(lua, 3);
    // Declarations are accepted just while scripts load; later calls raise.
    if (auto refused = require_load_phase(state.loading, "Remote.event")) raise_text(lua, *refused);
    std::string label = "Remote.event " + name;
    auto fields = infer_field_spec(lua, 2);
    if (!fields) raise_text(lua, api_error(label, fields.error()));
    RemoteEventSchema schema{name, std::move(*fields), read_rate(lua, 3)};
    // try_emplace copies the schema, so it is still whole for the comparison. Declaring an event
    // again with equal fields and rate is accepted and keeps the first entry; repeating it with
    // rate 5 after the default 10 raises.
    auto [existing, inserted] = state.remote.events.try_emplace(name, schema);
    if (!inserted && !same_schema(existing->second, schema)) {
        raise_text(lua, api_error(label, "already declared with a different schema"));
    }
    // Returns the name, so a script can keep it in a variable and pass it to the send functions.
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

void side_or_raise(lua_State* lua, const ScriptState& state, bool client, std::string_view name) {
    if (auto refused = require_side(state.client_side, client, name)) raise_text(lua, *refused);
}

// Shared by the three send functions: the event name is at `event_position` and the optional
// payload table right after it. `name` is the calling function, used to label errors. It either
// returns a checked message or raises, so nothing invalid reaches the outbox.
RemoteMessage payload_or_raise(lua_State* lua, ScriptState& state, int event_position,
                               std::string_view name) {
    std::string event = read_text_arg(lua, event_position);
    table_or_nil_arg(lua, event_position + 1);
    // Index 0, which is no valid stack position, stands for a call without a payload.
    int args = lua_type(lua, event_position + 1) == LUA_TTABLE ? event_position + 1 : 0;
    auto message = build_remote_payload(lua, state.remote, event, args, name);
    if (!message) raise_text(lua, message.error());
    // The message waits in the outbox until the step ends.
    std::uint64_t bytes = sizeof(ScriptOutput) + message->event.size();
    for (const Value& arg : message->args) bytes += held_value_bytes(arg);
    // The size is counted before the caller appends the message. An event "Hit" without arguments
    // counts the size of one output entry plus 3 bytes for its name.
    queue_kept_bytes(lua, state, name, bytes);
    return std::move(*message);
}

int remote_send(lua_State* lua, ScriptState& state) {
    // The result is dropped on purpose: reading here makes a wrong event argument fail before the
    // side check. payload_or_raise reads it again.
    read_text_arg(lua, 1);
    side_or_raise(lua, state, true, "Remote.send");
    state.outbox.push_back(RemoteToServer{payload_or_raise(lua, state, 1, "Remote.send")});
    return 0;
}

int remote_broadcast(lua_State* lua, ScriptState& state) {
    read_text_arg(lua, 1);
    side_or_raise(lua, state, false, "Remote.broadcast");
    state.outbox.push_back(RemoteToAll{payload_or_raise(lua, state, 1, "Remote.broadcast")});
    return 0;
}

int remote_send_to(lua_State* lua, ScriptState& state) {
    read_text_arg(lua, 2);
    side_or_raise(lua, state, false, "Remote.sendTo");
    mw::ScriptId player = entity_arg(lua, 1, "Remote.sendTo");
    // The target is checked before the payload is built, so a call that names a part instead of a
    // player fails without converting or counting anything.
    if (!mw::is_player(borrow_world(lua), player).first) {
        raise_error(lua, "Remote.sendTo: entity {} is not a player", player);
    }
    RemoteMessage message = payload_or_raise(lua, state, 2, "Remote.sendTo");
    state.outbox.push_back(RemoteToPlayer{std::move(message), player});
    return 0;
}

int remote_on(lua_State* lua, ScriptState& state) {
    std::string event = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TFUNCTION) raise_argument_error(lua, 2, "function");
    // Looks the event up just to refuse undeclared names, so Remote.event has to run before
    // Remote.on for the same event.
    auto found = find_remote_event(state.remote, event, "Remote.on");
    if (!found) raise_text(lua, found.error());
    if (!state.current_script) raise_text(lua, "Remote.on: needs a running script");
    // Handlers are appended without a duplicate check: registering one function twice stores two
    // entries. Each entry keeps the script that registered it, which is why a running script is
    // required above.
    state.remote.handlers.push_back(
        {std::move(event), luau::ref_at(lua, 2), *state.current_script});
    return 0;
}

}  // namespace

std::expected<RemoteEventSchema, std::string> find_remote_event(const RemoteRegistry& registry,
                                                                std::string_view event,
                                                                std::string_view name) {
    auto found = registry.events.find(event);
    if (found == registry.events.end()) {
        return std::unexpected(api_error(
            name, fmt::format("no remote event {}; declare it with Remote.event", event)));
    }
    // Hands out a copy, so the caller's schema does not depend on the registry's entry.
    return found->second;
}

std::expected<RemoteMessage, std::string> build_remote_payload(lua_State* lua,
                                                               const RemoteRegistry& registry,
                                                               std::string_view event, int index,
                                                               std::string_view name) {
    auto schema = find_remote_event(registry, event, name);
    if (!schema) return std::unexpected(std::move(schema.error()));
    // Converts the table by the declared fields, so the message follows the schema rather than
    // whatever keys the script supplied. Texts that are too long are cut instead of refused.
    auto values = lua_table_to_fields(lua, schema->name, schema->fields, index, LongTexts::Cut);
    if (!values) return std::unexpected(api_error(name, values.error()));
    RemoteMessage message{schema->name, std::move(*values)};
    auto checked = mw::package::check_remote_message({schema->name, schema->fields}, message);
    if (!checked) return std::unexpected(api_error(name, checked.error()));
    // The values returned by the check replace the converted ones, so what is sent is exactly what
    // passed.
    message.args = std::move(*checked);
    return message;
}

void register_remote(lua_State* lua, std::shared_ptr<ScriptState> state) {
    lua_createtable(lua, 0, 5);
    const std::pair<const char*, int (*)(lua_State*, ScriptState&)> entries[] = {
        {"event", remote_event},
        {"send", remote_send},
        {"sendTo", remote_send_to},
        {"broadcast", remote_broadcast},
        {"on", remote_on}};
    for (auto [name, body] : entries) {
        // Each closure captures the shared state and one function pointer, so all five entries
        // work on the same registry and outbox.
        luau::push_function(lua, [state, body](lua_State* l) { return body(l, *state); });
        lua_setfield(lua, -2, name);
    }
    lua_setglobal(lua, "Remote");
}

}  // namespace dravo::script
