#pragma once
// The global `test` table of a test script: clients, the world as last reported, waits on
// conditions and server lines, script log lines and the periodic screenshots.

#include "tools/tovlen-test/test_run.h"

struct lua_State;

namespace tovlen_test {

/// Pushes the `test` table, its functions sharing `run`: client, entities, find, nearest,
/// waitUntil, eventMark, expectEvent, screenshotEvery, log.
void push_test_table(lua_State* lua, const RunHandle& run);

}  // namespace tovlen_test
