#pragma once
// Questions the emitter asks of the tree: where continues are, which locals an expression uses.

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "lib/luau/frontend/ast.h"

namespace luau {

/// The operator's Lua text ("+", "~=", "and" ...).
std::string_view binary_op_text(BinaryOp op);

/// True when `stat` holds a `continue` of the loop whose body it is in.
bool contains_continue(const AstStat* stat);

/// A use of one of `locals` in `expr` (nested expressions, not function bodies), or null.
const AstExprLocal* find_local_use(const AstExpr* expr, std::span<const AstLocal* const> locals);

/// True when `expr` names `name` anywhere or holds a function (whose body could name it).
bool may_mention(const AstExpr* expr, std::string_view name);

/// Decides whether a call counts for `makes_call` (an empty one: every call counts).
using CallCounts = std::function<bool(const AstExprCall&)>;

/// True when running `block` may call a function: a call expression that `counts` or, unless
/// `iteration_counts` is false, a generalized `for` in it (not in the functions it defines).
bool makes_call(const AstStatBlock* block, const CallCounts& counts = {},
                bool iteration_counts = true);

/// How many table reads and stores in `block` (not in the functions it defines) take the local
/// `key` as their key.
std::size_t count_key_uses(const AstStatBlock* block, const AstLocal* key);

/// Calls `visit` on each expression directly inside `e` (call arguments, operands, table keys
/// and values ...); function bodies and the nodes themselves are the caller's.
template <class Visit>
void for_each_child(const AstExpr* e, Visit&& visit) {
    switch (e->kind) {
        case ExprKind::group:
            visit(e->as<AstExprGroup>()->expr);
            break;
        case ExprKind::call: {
            const auto* c = e->as<AstExprCall>();
            visit(c->func);
            for (AstExpr* arg : c->args) visit(arg);
            break;
        }
        case ExprKind::index_name:
            visit(e->as<AstExprIndexName>()->expr);
            break;
        case ExprKind::index_expr:
            visit(e->as<AstExprIndexExpr>()->expr);
            visit(e->as<AstExprIndexExpr>()->index);
            break;
        case ExprKind::table:
            for (const AstTableItem& item : e->as<AstExprTable>()->items) {
                if (item.key) visit(item.key);
                visit(item.value);
            }
            break;
        case ExprKind::unary:
            visit(e->as<AstExprUnary>()->expr);
            break;
        case ExprKind::binary:
            visit(e->as<AstExprBinary>()->left);
            visit(e->as<AstExprBinary>()->right);
            break;
        case ExprKind::type_assertion:
            visit(e->as<AstExprTypeAssertion>()->expr);
            break;
        case ExprKind::if_else: {
            const auto* i = e->as<AstExprIfElse>();
            visit(i->condition);
            visit(i->true_expr);
            visit(i->false_expr);
            break;
        }
        case ExprKind::interp_string:
            for (AstExpr* part : e->as<AstExprInterpString>()->exprs) visit(part);
            break;
        default:
            break;
    }
}

/// True when `block` holds a loop statement (not counting the functions it defines).
bool contains_loop(const AstStatBlock* block);

/// The locals that `block` declares, those of nested blocks, branches and loops included (not
/// those of the functions it defines).
std::size_t count_locals(const AstStatBlock* block);

/// The statements of `block`, those of nested blocks and branches included.
std::size_t count_statements(const AstStatBlock* block);

/// True when a `function a.b.c:d` name uses a word that Lua reserves.
bool name_chain_has_keyword(const AstExpr* name);

}  // namespace luau
