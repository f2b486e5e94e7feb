#pragma once
// Questions the emitter asks of the tree: where continues are, which locals an expression uses.

#include <span>
#include <string_view>

#include "lib/luau/frontend/ast.h"

namespace luau {

/// True when `stat` holds a `continue` of the loop whose body it is in.
bool contains_continue(const AstStat* stat);

/// A use of one of `locals` in `expr` (nested expressions, not function bodies), or null.
const AstExprLocal* find_local_use(const AstExpr* expr, std::span<const AstLocal* const> locals);

/// True when `expr` names `name` anywhere or holds a function (whose body could name it).
bool may_mention(const AstExpr* expr, std::string_view name);

/// True when running `block` may call a function: a call expression or a generalized `for` in
/// it (not in the functions it defines).
bool makes_call(const AstStatBlock* block);

/// True when a `function a.b.c:d` name uses a word that Lua reserves.
bool name_chain_has_keyword(const AstExpr* name);

}  // namespace luau
