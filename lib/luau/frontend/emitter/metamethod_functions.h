#pragma once
// Functions that a chunk plainly makes metamethods which LuaJIT's VM calls itself (`__index`,
// `__newindex`, arithmetic and ordering): Luau runs each such call on its C stack, which it
// bounds at 200 levels, while LuaJIT runs them as frames of the script's stack. The emitter
// counts these functions as levels of the runtime's nesting on entry and sets it back on
// return. A function is found where it is written as the value of such a key (a table field,
// a field store, `function mt.__index()`) or where a local that is never assigned holds it and
// is written there.

#include <unordered_set>

#include "lib/luau/frontend/ast.h"

namespace luau {

std::unordered_set<const AstExprFunction*> find_counted_metamethods(const AstStatBlock* root);

}  // namespace luau
