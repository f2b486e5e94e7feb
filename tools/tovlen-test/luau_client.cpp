/*
 * Gives scripts a userdata whose methods turn Lua arguments into a command, send it through the
 * shared run and wait until its report arrives, the connection closes or the time runs out. The
 * command methods end in finish, which raises the error text that send_client_command returns;
 * screenshot does the same steps itself, with its own kind of answer. Property reads go to
 * index_client, which takes the entity from the latest view and falls back to the method table.
 * The run is borrowed for one operation at a time, and a run already lent out gives the re-entry
 * error.
 */
#include "tools/tovlen-test/luau_client.h"

#include <cstring>

#include "lib/luau/runtime/lua_api.h"
#include "tools/tovlen-test/command_text.h"
#include "tools/tovlen-test/luau_json.h"
#include "tools/tovlen-test/luau_views.h"

namespace tovlen_test {
namespace {

namespace cmd = testctl::cmd;

ClientValue& self(lua_State* lua) { return luau::check_userdata<ClientValue>(lua, 1, client_type); }

// Sends one command and waits for its report; the error text, empty on success.
std::string send_client_command(ClientValue& client, std::string_view kind,
                                const testctl::ClientCommand& command, Clock::duration limit) {
    // The borrow lasts until this function returns, so finish raises the error only after the run
    // has been given back.
    RunBorrow run(*client.run);
    if (!run) return std::string(reentry_error);
    const std::uint64_t id = run->next_request_id++;
    log_test_event(*run, "script", "command",
                   {{"client", client.name}, {"cmd", command_text(command)}, {"cmd_id", id}});
    // The id is entered as pending before the request is encoded and awaited. It comes from the
    // counter that screenshots also draw on, so a command and a screenshot of one run don't share
    // an id.
    run->pending_requests.insert({client.name, id});
    encode_hub_request(*run, testctl::req::Command{client.name, id, command});
    const auto result = await_request(*run, client.name, id, false, limit);
    if (const auto* answer = std::get_if<RequestOutcome>(&result)) {
        if (const auto* failed = std::get_if<outcome::Failed>(answer)) {
            return fmt::format("{}: {}", kind, failed->text);
        }
        return {};
    }
    // Without an outcome the result holds a WaitEnd, and any end other than a closed connection is
    // reported as a timeout.
    if (const auto* closed = std::get_if<wait_end::ConnectionClosed>(&std::get<WaitEnd>(result))) {
        return connection_closed_error(kind, closed->text);
    }
    return fmt::format("{}: timed out", kind);
}

// A command method's common end: sends and raises the failure.
int finish(lua_State* lua, std::string_view kind, const testctl::ClientCommand& command,
           int options) {
    ClientValue& client = self(lua);
    // `options` is the stack index of the options table: 3 after an argument, 2 for methods that
    // take none. It is read before sending, so a bad `timeout` raises before anything is logged or
    // sent. The default is 30 seconds.
    const Clock::duration limit = timeout_option(lua, options, 30);
    const std::string error = send_client_command(client, kind, command, limit);
    if (!error.empty()) raise_error(lua, error);
    return 0;
}

testctl::CommandTarget target_at(lua_State* lua, int index) {
    auto target = command_target_from_luau(lua, index);
    if (!target) raise_error(lua, "bad target");
    return *target;
}

int look_at(lua_State* lua) {
    // The receiver is checked first, so a call on a wrong value fails for that reason and not over
    // its arguments; finish then fetches it again.
    self(lua);
    return finish(lua, "lookAt", cmd::LookAt{target_at(lua, 2)}, 3);
}

int walk_to(lua_State* lua) {
    self(lua);
    float within = 1.5f;
    bool jump = false;
    if (lua_istable(lua, 3)) {
        lua_getfield(lua, 3, "within");
        // nil keeps the default of 1.5. lua_isnumber also accepts numeric strings, so "2" works as
        // 2.
        if (!lua_isnil(lua, -1)) {
            if (!lua_isnumber(lua, -1)) {
                luaL_error(lua, "invalid value for field 'within' (number expected, got %s)",
                           luaL_typename(lua, -1));
            }
            within = static_cast<float>(lua_tonumber(lua, -1));
        }
        lua_pop(lua, 1);
        lua_getfield(lua, 3, "jump");
        // This is Lua truth: a missing field is false, while the number 0 counts as true.
        jump = lua_toboolean(lua, -1) != 0;
        lua_pop(lua, 1);
    }
    // The target is read after the options, so a bad `within` is reported ahead of a bad target.
    // finish reads `timeout` from the same table.
    return finish(lua, "walkTo", cmd::WalkTo{target_at(lua, 2), within, jump}, 3);
}

int press(lua_State* lua) {
    self(lua);
    const auto button = press_button_from_name(check_text(lua, 2));
    if (!button) raise_error(lua, button.error());
    return finish(lua, "press", cmd::Press{*button}, 3);
}

int say(lua_State* lua) {
    self(lua);
    return finish(lua, "say", cmd::Say{check_text(lua, 2)}, 3);
}

int stop(lua_State* lua) { return finish(lua, "stop", cmd::Stop{}, 2); }

int edit(lua_State* lua) {
    self(lua);
    // The value is read as an op here, so one that isn't an op raises before anything is logged or
    // sent.
    auto op = edit_op_json(lua, 2);
    if (!op) raise_error(lua, op.error());
    return finish(lua, "edit", cmd::Edit{*op}, 3);
}

int undo(lua_State* lua) { return finish(lua, "undo", cmd::Undo{}, 2); }

int select(lua_State* lua) {
    self(lua);
    return finish(lua, "select", cmd::Select{check_text(lua, 2)}, 3);
}

int agent(lua_State* lua) {
    self(lua);
    return finish(lua, "agent", cmd::Agent{agent_payload_from_luau(lua, 2)}, 3);
}

int key(lua_State* lua) {
    self(lua);
    return finish(lua, "key", cmd::Key{check_text(lua, 2)}, 3);
}

int advanced(lua_State* lua) {
    self(lua);
    return finish(lua, "advanced", cmd::Advanced{lua_toboolean(lua, 2) != 0}, 3);
}

int screenshot(lua_State* lua) {
    ClientValue& client = self(lua);
    const std::string label = check_text(lua, 2);
    std::string error;
    std::string file;
    {
        // The enclosing block ends the borrow before the error is raised or the result pushed, so
        // failures are carried out of it in `error`.
        RunBorrow run(*client.run);
        if (!run) {
            error = reentry_error;
        } else {
            const std::uint64_t id = run->next_request_id++;
            log_test_event(*run, "script", "capture",
                           {{"client", client.name}, {"cmd_id", id}, {"label", label}});
            encode_hub_request(*run, testctl::req::Screenshot{client.name, id, label});
            // The limit is fixed at five seconds; unlike the commands, this method reads no
            // options table.
            const auto result = await_request(*run, client.name, id, true, std::chrono::seconds(5));
            if (const auto* answer = std::get_if<RequestOutcome>(&result)) {
                if (const auto* shot = std::get_if<outcome::Shot>(answer)) {
                    file = shot->file;
                } else if (const auto* failed = std::get_if<outcome::Failed>(answer)) {
                    error = "screenshot: " + failed->text;
                }
            } else if (const auto* closed =
                           std::get_if<wait_end::ConnectionClosed>(&std::get<WaitEnd>(result))) {
                error = "screenshot: connection closed (" + closed->text + ")";
            } else {
                error = "screenshot timed out";
            }
        }
    }
    if (!error.empty()) raise_error(lua, error);
    lua_pushlstring(lua, file.data(), file.size());
    return 1;
}

constexpr std::pair<const char*, lua_CFunction> methods[] = {
    {"lookAt", look_at}, {"walkTo", walk_to}, {"press", press},       {"say", say},
    {"stop", stop},      {"edit", edit},      {"undo", undo},         {"select", select},
    {"agent", agent},    {"key", key},        {"advanced", advanced}, {"screenshot", screenshot},
};

// Reads a field or a method of a `Client`.
int index_client(lua_State* lua) {
    ClientValue& client = self(lua);
    const char* field = lua_tostring(lua, 2);
    if (field == nullptr) {
        lua_pushnil(lua);
        return 1;
    }
    const std::string_view name(field);
    if (name == "name") {
        lua_pushlstring(lua, client.name.data(), client.name.size());
        return 1;
    }
    if (name == "netId" || name == "components" || name == "position") {
        // Looked up anew on each access, so two reads in a row may come from different views. An
        // empty outer optional raises the re-entry error, an empty inner one reads as nil.
        const auto entity = client_entity(client);
        if (!entity) raise_error(lua, reentry_error);
        if (!*entity) {
            lua_pushnil(lua);
        } else if (name == "netId") {
            lua_pushnumber(lua, (*entity)->net_id);
        } else if (name == "components") {
            push_components_table(lua, (*entity)->components);
        } else {
            push_vector_table(lua, (*entity)->x, (*entity)->y, (*entity)->z);
        }
        return 1;
    }
    // Upvalue 1 is the method table that define_client_type bound to this function. A name that
    // isn't in it reads as nil.
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_getfield(lua, -1, field);
    return 1;
}

}  // namespace

void define_client_type(lua_State* lua) {
    luau::push_userdata_metatable(lua, client_type);
    lua_createtable(lua, 0, static_cast<int>(std::size(methods)));
    for (const auto& [name, function] : methods) {
        lua_pushcfunction(lua, function);
        lua_setfield(lua, -2, name);
    }
    // The closure takes the method table off the stack as its upvalue, which leaves the metatable
    // at -2 for the next line.
    lua_pushcclosure(lua, index_client, 1);
    lua_setfield(lua, -2, "__index");
    lua_pop(lua, 1);
}

void push_client(lua_State* lua, std::string name, RunHandle run) {
    luau::push_userdata<ClientValue>(lua, client_type,
                                     ClientValue{std::move(name), std::move(run)});
}

ClientValue* to_client(lua_State* lua, int index) {
    return luau::to_userdata<ClientValue>(lua, index, client_type);
}

std::optional<std::optional<testctl::EntityView>> client_entity(const ClientValue& client) {
    RunBorrow run(*client.run);
    if (!run) return std::nullopt;
    // Without this wait, a read early in the run could find no view yet and report the client as
    // having no entity.
    await_first_view(*run);
    std::optional<testctl::EntityView> found;
    if (run->latest_view) {
        for (const auto& entity : *run->latest_view) {
            if (entity.name && *entity.name == client.name) {
                found = entity;
                break;
            }
        }
    }
    // The copy outlives the borrow. It goes into a filled outer optional even when nothing
    // matched, which is how callers tell a missing entity from a run that is lent out.
    return found;
}

}  // namespace tovlen_test
