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

/// Calls `on_expr` on each expression directly in `s` (conditions, values, assignment targets, a
/// function statement's name), `on_block` on each block directly in it (bodies, a function
/// statement's body included) and `on_stat` on an `else`'s statement; the nested nodes are the
/// caller's.
template <class OnExpr, class OnBlock, class OnStat>
void for_each_stat_child(const AstStat* s, OnExpr&& on_expr, OnBlock&& on_block,
                         OnStat&& on_stat) {
    switch (s->kind) {
        case StatKind::block:
            on_block(s->as<AstStatBlock>());
            break;
        case StatKind::if_: {
            const auto* i = s->as<AstStatIf>();
            on_expr(i->condition);
            on_block(i->then_body);
            if (i->else_body) on_stat(i->else_body);
            break;
        }
        case StatKind::while_:
            on_expr(s->as<AstStatWhile>()->condition);
            on_block(s->as<AstStatWhile>()->body);
            break;
        case StatKind::repeat:
            on_block(s->as<AstStatRepeat>()->body);
            on_expr(s->as<AstStatRepeat>()->condition);
            break;
        case StatKind::return_:
            for (const AstExpr* e : s->as<AstStatReturn>()->list) on_expr(e);
            break;
        case StatKind::expr:
            on_expr(s->as<AstStatExpr>()->expr);
            break;
        case StatKind::local:
            for (const AstExpr* e : s->as<AstStatLocal>()->values) on_expr(e);
            break;
        case StatKind::for_: {
            const auto* f = s->as<AstStatFor>();
            on_expr(f->from);
            on_expr(f->to);
            if (f->step) on_expr(f->step);
            on_block(f->body);
            break;
        }
        case StatKind::for_in:
            for (const AstExpr* e : s->as<AstStatForIn>()->values) on_expr(e);
            on_block(s->as<AstStatForIn>()->body);
            break;
        case StatKind::assign:
            for (const AstExpr* e : s->as<AstStatAssign>()->vars) on_expr(e);
            for (const AstExpr* e : s->as<AstStatAssign>()->values) on_expr(e);
            break;
        case StatKind::compound_assign:
            on_expr(s->as<AstStatCompoundAssign>()->var);
            on_expr(s->as<AstStatCompoundAssign>()->value);
            break;
        case StatKind::function:
            on_expr(s->as<AstStatFunction>()->name);
            on_block(s->as<AstStatFunction>()->func->body);
            break;
        case StatKind::local_function:
            on_block(s->as<AstStatLocalFunction>()->func->body);
            break;
        default:
            break;  // break, continue, types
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
