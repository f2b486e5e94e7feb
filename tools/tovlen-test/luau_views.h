#pragma once
// The Luau side of the test API's values: world-view entities as tables, `{x, y, z}` tables,
// the nearest entity, and the readings of command targets, buttons and time limits from
// script arguments, with the script errors several API functions share.

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-testctl/messages.h"
#include "tools/tovlen-test/test_run.h"

struct lua_State;

namespace tovlen_test {

/// Raises a Luau runtime error with exactly `message`.
[[noreturn]] void raise_error(lua_State* lua, std::string_view message);

/// Pushes `{x = x, y = y, z = z}`.
void push_vector_table(lua_State* lua, float x, float y, float z);
/// Pushes one field value (nil for an empty entity reference).
void push_field_value(lua_State* lua, const testctl::FieldValue& value);
/// Pushes the table of components by name, each a table of fields by name.
void push_components_table(lua_State* lua, const std::vector<testctl::ComponentView>& list);
/// Pushes the entity's table: netId, sceneId, name, position, components.
void push_entity_table(lua_State* lua, const testctl::EntityView& entity);

/// Among the entity tables of the array at stack index `array`, the array position of the one
/// nearest (x, z) in the horizontal plane (the first of equally near ones); none when empty. A
/// table whose position cannot be read raises the conversion error.
std::optional<int> nearest_entity(lua_State* lua, float x, float z, int array);

/// The target a Luau value names: a table with `netId`, or with `x`, `y` and `z`.
std::optional<testctl::CommandTarget> command_target_from_luau(lua_State* lua, int index);

/// "primary", "interact" or "jump"; else the button error text.
std::expected<testctl::PressButton, std::string> press_button_from_name(std::string_view name);

/// Script seconds as a wait: at most 86400 s; zero for zero, negative or NaN.
Clock::duration seconds_to_duration(double seconds);

/// The `timeout` of an optional options table at `index`, else `default_seconds`; a timeout of
/// another kind raises the conversion error.
Clock::duration timeout_option(lua_State* lua, int index, double default_seconds);

/// "{function}: connection closed ({text})".
std::string connection_closed_error(std::string_view function, std::string_view text);

/// "bad pattern '{pattern}': {first line of the error}".
std::string bad_pattern_error(std::string_view pattern, std::string_view error);

/// Logs the failed expectation, keeps the first failure, and gives "expectEvent: {reason}".
std::string fail_expectation(TestRun& run, const std::string& pattern, const std::string& reason);

/// A copy of the latest view's entities (after the once-per-run wait for a first view), or
/// none when the run is lent out.
std::optional<std::vector<testctl::EntityView>> view_entities(RunCell& cell);

/// A number of seconds as the API's messages write it: decimal, no exponent, no ".0".
std::string seconds_text(double seconds);

/// The text argument at `index`: a string, or a number in its Luau string form; else the
/// conversion error.
std::string check_text(lua_State* lua, int index);

}  // namespace tovlen_test
