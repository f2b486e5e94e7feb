#pragma once
// The `Client` userdata of a test script: a named test client's own entity in the latest world
// view, and the methods that send it commands and ask it for screenshots.

#include <string>

#include "tools/tovlen-test/test_run.h"

struct lua_State;

namespace tovlen_test {

/// The userdata kind name.
inline constexpr std::string_view client_type = "Client";

/// What a `Client` holds.
struct ClientValue {
    std::string name;
    RunHandle run;
};

/// Defines the `Client` kind in the state (once, before any client is pushed).
void define_client_type(lua_State* lua);

/// Pushes a new `Client`.
void push_client(lua_State* lua, std::string name, RunHandle run);

/// The `Client` at `index`, or null when the value is no `Client`.
ClientValue* to_client(lua_State* lua, int index);

/// The client's own entity: the first of the latest view whose name is the client's; none
/// without one. Empty optional-of-optional when the run is lent out.
std::optional<std::optional<testctl::EntityView>> client_entity(const ClientValue& client);

}  // namespace tovlen_test
