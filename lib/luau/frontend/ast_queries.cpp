// Questions the emitter asks of the tree.
#include "lib/luau/frontend/ast_queries.h"

#include "lib/base/enum_table.h"

namespace luau {

namespace {

// Each row names its operator next to the text, so that the order of the table can be checked at
// compile time.
struct OpText {
    BinaryOp label;
    std::string_view text;
};

constexpr OpText op_texts[] = {
    {BinaryOp::add, "+"},        {BinaryOp::sub, "-"},
    {BinaryOp::mul, "*"},        {BinaryOp::div, "/"},
    {BinaryOp::floor_div, "//"}, {BinaryOp::mod, "%"},
    {BinaryOp::pow, "^"},        {BinaryOp::concat, ".."},
    {BinaryOp::not_equal, "~="}, {BinaryOp::equal, "=="},
    {BinaryOp::less, "<"},       {BinaryOp::less_equal, "<="},
    {BinaryOp::greater, ">"},    {BinaryOp::greater_equal, ">="},
    {BinaryOp::and_, "and"},     {BinaryOp::or_, "or"},
};
// `binary_op_text` uses the operator's position as the row index, so a row out of order would give
// the wrong text. A new operator needs its row at the same place as in the enum.
static_assert(base::enum_table_in_order<BinaryOp>(op_texts));

}  // namespace

std::string_view binary_op_text(BinaryOp op) {
    const std::size_t i = base::enum_index(op);
    // A value past the last row, such as `BinaryOp::count`, gives an empty view instead of reading
    // beyond the table.
    return i < std::size(op_texts) ? op_texts[i].text : std::string_view{};
}

/// True when `stat` holds a `continue` of the loop whose body it is in.
bool contains_continue(const AstStat* stat) {
    // Only blocks and `if` branches are entered, because a `continue` inside them still belongs to
    // the same surrounding loop.
    switch (stat->kind) {
        case StatKind::continue_:
            return true;
        case StatKind::block:
            for (const AstStat* inner : stat->as<AstStatBlock>()->body)
                if (contains_continue(inner)) return true;
            return false;
        case StatKind::if_: {
            const AstStatIf* s = stat->as<AstStatIf>();
            // An `elseif` is itself an `if` statement, so the recursion follows the whole chain.
            // `else_body` may be null, but `then_body` must not be.
            return contains_continue(s->then_body) ||
                   (s->else_body && contains_continue(s->else_body));
        }
        default:
            return false;  // loops own their continues; functions cannot reach ours
    }
}

/// Finds a use of one of `locals` in `expr`, looking into nested expressions only.
const AstExprLocal* find_local_use(const AstExpr* expr, std::span<const AstLocal* const> locals) {
    // Null is accepted because optional parts are passed in unchecked, such as the key of a table
    // item that is not a general one.
    if (!expr) return nullptr;
    switch (expr->kind) {
        case ExprKind::local: {
            const AstExprLocal* use = expr->as<AstExprLocal>();
            // Locals are compared by node, not by name, so another local that hides one of them
            // under the same name does not match.
            for (const AstLocal* local : locals)
                if (use->local == local) return use;
            return nullptr;
        }
        case ExprKind::group:
            return find_local_use(expr->as<AstExprGroup>()->expr, locals);
        case ExprKind::call: {
            const AstExprCall* call = expr->as<AstExprCall>();
            // The callee is searched before the arguments, and the first use found is returned, so
            // the result is the earliest one in this walk.
            if (auto* use = find_local_use(call->func, locals)) return use;
            for (const AstExpr* arg : call->args)
                if (auto* use = find_local_use(arg, locals)) return use;
            return nullptr;
        }
        case ExprKind::index_name:
            // The field name after the dot is plain text and not a variable, so only the indexed
            // expression is searched.
            return find_local_use(expr->as<AstExprIndexName>()->expr, locals);
        case ExprKind::index_expr: {
            const AstExprIndexExpr* index = expr->as<AstExprIndexExpr>();
            if (auto* use = find_local_use(index->expr, locals)) return use;
            return find_local_use(index->index, locals);
        }
        case ExprKind::table:
            for (const AstTableItem& item : expr->as<AstExprTable>()->items) {
                if (auto* use = find_local_use(item.key, locals)) return use;
                if (auto* use = find_local_use(item.value, locals)) return use;
            }
            return nullptr;
        case ExprKind::unary:
            return find_local_use(expr->as<AstExprUnary>()->expr, locals);
        case ExprKind::binary: {
            const AstExprBinary* binary = expr->as<AstExprBinary>();
            if (auto* use = find_local_use(binary->left, locals)) return use;
            return find_local_use(binary->right, locals);
        }
        case ExprKind::type_assertion:
            return find_local_use(expr->as<AstExprTypeAssertion>()->expr, locals);
        case ExprKind::if_else: {
            const AstExprIfElse* e = expr->as<AstExprIfElse>();
            if (auto* use = find_local_use(e->condition, locals)) return use;
            if (auto* use = find_local_use(e->true_expr, locals)) return use;
            return find_local_use(e->false_expr, locals);
        }
        case ExprKind::interp_string:
            for (const AstExpr* part : expr->as<AstExprInterpString>()->exprs)
                if (auto* use = find_local_use(part, locals)) return use;
            return nullptr;
        // Constants, globals and `...` hold no local. A function expression ends here too, so a
        // use inside its body is not reported.
        default:
            return nullptr;
    }
}

/// True when `expr` names `name` anywhere or holds a function (whose body could name it).
bool may_mention(const AstExpr* expr, std::string_view name) {
    if (!expr) return false;
    switch (expr->kind) {
        case ExprKind::local:
            // The comparison is by name, unlike in `find_local_use`: any local spelled `name`
            // counts, whichever declaration it refers to.
            return expr->as<AstExprLocal>()->local->name == name;
        case ExprKind::global:
            return expr->as<AstExprGlobal>()->name == name;
        case ExprKind::function:
            // The body is not searched, so the answer may be true although the function never uses
            // the name.
            return true;
        case ExprKind::group:
            return may_mention(expr->as<AstExprGroup>()->expr, name);
        case ExprKind::call: {
            const AstExprCall* call = expr->as<AstExprCall>();
            if (may_mention(call->func, name)) return true;
            for (const AstExpr* arg : call->args)
                if (may_mention(arg, name)) return true;
            return false;
        }
        case ExprKind::index_name:
            return may_mention(expr->as<AstExprIndexName>()->expr, name);
        case ExprKind::index_expr: {
            const AstExprIndexExpr* index = expr->as<AstExprIndexExpr>();
            return may_mention(index->expr, name) || may_mention(index->index, name);
        }
        case ExprKind::table:
            // Only key and value expressions count. In `{x = 1}` the `x` is a field name with a
            // null `key`, so it is no mention of a variable `x`.
            for (const AstTableItem& item : expr->as<AstExprTable>()->items)
                if (may_mention(item.key, name) || may_mention(item.value, name)) return true;
            return false;
        case ExprKind::unary:
            return may_mention(expr->as<AstExprUnary>()->expr, name);
        case ExprKind::binary: {
            const AstExprBinary* binary = expr->as<AstExprBinary>();
            return may_mention(binary->left, name) || may_mention(binary->right, name);
        }
        case ExprKind::type_assertion:
            return may_mention(expr->as<AstExprTypeAssertion>()->expr, name);
        case ExprKind::if_else: {
            const AstExprIfElse* e = expr->as<AstExprIfElse>();
            return may_mention(e->condition, name) || may_mention(e->true_expr, name) ||
                   may_mention(e->false_expr, name);
        }
        case ExprKind::interp_string:
            for (const AstExpr* part : expr->as<AstExprInterpString>()->exprs)
                if (may_mention(part, name)) return true;
            return false;
        default:
            return false;
    }
}

/// True when a `function a.b.c:d` name uses a word that Lua reserves.
bool name_chain_has_keyword(const AstExpr* name) {
    // The tree nests the chain from the right: for `a.b.c` the outer node holds `c`, and its
    // `expr` leads to `b` and then to the root `a`. Each field name is tested on the way down.
    while (auto* index = name->as<AstExprIndexName>()) {
        if (index->index == "goto") return true;
        name = index->expr;
    }
    // A global root that is a Lua keyword or a reserved name is written as a table field.
    if (auto* global = name->as<AstExprGlobal>())
        return global->name == "goto" || global->name.starts_with("__luau");
    // A chain rooted in a local ends here, with only its field names tested.
    return false;
}

namespace {

// Walks statements and expressions for calls that count (not into the functions they define).
// Walks a block, not the functions it defines, until `match` holds for an expression (or a
// generalized `for`, which calls its iterator, when `iteration_counts`).
class ExprFinder {
  public:
    using Match = std::function<bool(const AstExpr&)>;
    ExprFinder(const Match& match, bool iteration_counts)
        : match_(match), iteration_counts_(iteration_counts) {}

    // The walk stops at the first match. A predicate that has to see each expression must
    // therefore return false every time, as the one in `count_key_uses` does.
    bool block(const AstStatBlock* b) const {
        for (const AstStat* stat : b->body)
            if (this->stat(stat)) return true;
        return false;
    }

  private:
    // Held by reference, so the predicate must outlive the finder. Both callers keep it in a named
    // local for that reason.
    const Match& match_;
    bool iteration_counts_;

    bool any(std::span<AstExpr* const> list) const {
        for (const AstExpr* e : list)
            if (expr(e)) return true;
        return false;
    }

    bool expr(const AstExpr* e) const {
        // Null stands for an absent part, such as the step of a numeric `for`. The function test
        // comes before `match_`, so the predicate never receives a function expression.
        if (!e || e->kind == ExprKind::function) return false;  // a function made is not called
        // A node is offered before its children, so an outer call is seen before the calls in its
        // arguments.
        if (match_(*e)) return true;
        bool found = false;
        // The callback returns nothing and cannot end the iteration, so once `found` is true the
        // short circuit skips the search of the remaining children.
        for_each_child(e, [&](const AstExpr* child) { found = found || expr(child); });
        return found;
    }

    bool stat(const AstStat* stat) const {
        switch (stat->kind) {
            case StatKind::block:
                return block(stat->as<AstStatBlock>());
            case StatKind::if_: {
                const AstStatIf* s = stat->as<AstStatIf>();
                // The else part is either another `if` or a block, and going back through `stat`
                // handles both.
                return expr(s->condition) || block(s->then_body) ||
                       (s->else_body && this->stat(s->else_body));
            }
            case StatKind::while_: {
                const AstStatWhile* s = stat->as<AstStatWhile>();
                return expr(s->condition) || block(s->body);
            }
            case StatKind::repeat: {
                const AstStatRepeat* s = stat->as<AstStatRepeat>();
                // The condition runs after the body, but testing it first is fine because only the
                // existence of a match matters.
                return expr(s->condition) || block(s->body);
            }
            case StatKind::return_:
                return any(stat->as<AstStatReturn>()->list);
            case StatKind::expr:
                return expr(stat->as<AstStatExpr>()->expr);
            case StatKind::local:
                return any(stat->as<AstStatLocal>()->values);
            case StatKind::for_: {
                const AstStatFor* s = stat->as<AstStatFor>();
                return expr(s->from) || expr(s->to) || expr(s->step) || block(s->body);
            }
            case StatKind::for_in: {
                // This answers without offering any expression to the predicate, so a caller that
                // tallies matches must pass false for `iteration_counts`.
                if (iteration_counts_) return true;  // the iterator is called on every round
                const AstStatForIn* s = stat->as<AstStatForIn>();
                return any(s->values) || block(s->body);
            }
            case StatKind::assign: {
                const AstStatAssign* s = stat->as<AstStatAssign>();
                // Targets are searched too, since `t[f()] = 1` calls `f` to find the key.
                return any(s->vars) || any(s->values);
            }
            case StatKind::compound_assign: {
                const AstStatCompoundAssign* s = stat->as<AstStatCompoundAssign>();
                return expr(s->var) || expr(s->value);
            }
            case StatKind::function:
                // Only the target expression is searched; defining the function does not run its
                // body.
                return expr(stat->as<AstStatFunction>()->name);
            // The remaining kinds, such as `break`, a local function or a type alias, evaluate no
            // expression that could match.
            default:
                return false;
        }
    }
};

}  // namespace

bool contains_loop(const AstStatBlock* block) {
    // Only statements are examined, so a loop inside a function defined in this block does not
    // count.
    for (const AstStat* stat : block->body) {
        switch (stat->kind) {
            case StatKind::while_:
            case StatKind::repeat:
            case StatKind::for_:
            case StatKind::for_in:
                return true;
            case StatKind::block:
                if (contains_loop(stat->as<AstStatBlock>())) return true;
                break;
            case StatKind::if_:
                // The loop follows the `elseif` chain by hand: `s` moves from one `if` to the next
                // until there is no else part or a final `else` block is reached.
                for (const AstStatIf* s = stat->as<AstStatIf>(); s;) {
                    if (contains_loop(s->then_body)) return true;
                    if (!s->else_body) break;
                    if (const auto* last = s->else_body->as<AstStatBlock>()) {
                        if (contains_loop(last)) return true;
                        break;
                    }
                    // If the else part is not an `if` either, `as` gives null and the loop ends.
                    s = s->else_body->as<AstStatIf>();
                }
                break;
            default:
                break;
        }
    }
    return false;
}

std::size_t count_statements(const AstStatBlock* block) {
    std::size_t count = 0;
    for (const AstStat* stat : block->body) {
        // Each statement counts as one, and the contents of `do` blocks and `if` branches are
        // added. A loop or a function definition stays at one, whatever its body holds.
        ++count;
        if (const auto* inner = stat->as<AstStatBlock>()) count += count_statements(inner);
        // An `elseif` adds its body but not itself: `if a then x() y() elseif b then z() end`
        // gives 1 + 2 + 1 = 4. For other statements `s` starts as null and nothing is added.
        for (const AstStatIf* s = stat->as<AstStatIf>(); s;) {
            count += count_statements(s->then_body);
            if (!s->else_body) break;
            if (const auto* last = s->else_body->as<AstStatBlock>()) {
                count += count_statements(last);
                break;
            }
            s = s->else_body->as<AstStatIf>();
        }
    }
    return count;
}

bool makes_call(const AstStatBlock* block, const CallCounts& counts, bool iteration_counts) {
    const ExprFinder::Match match = [&](const AstExpr& e) {
        const auto* call = e.as<AstExprCall>();
        // With an empty `counts` any call matches; otherwise `counts` decides for each call.
        return call != nullptr && (!counts || counts(*call));
    };
    return ExprFinder(match, iteration_counts).block(block);
}

std::size_t count_key_uses(const AstStatBlock* block, const AstLocal* key) {
    std::size_t count = 0;
    // The predicate tallies as a side effect and always returns false, which keeps the finder
    // going through the whole block.
    const ExprFinder::Match match = [&](const AstExpr& e) {
        const auto* index = e.as<AstExprIndexExpr>();
        if (index == nullptr) return false;
        const auto* local = index->index->as<AstExprLocal>();
        // The key must be the bare local: `t[k] = t[k] + u[k + 1]` counts 2, because the last
        // index is a sum. Comparing nodes leaves out other locals of the same name.
        if (local != nullptr && local->local == key) ++count;
        return false;
    };
    // Passing false matters here: with true the walk would stop at the first generic `for` and
    // miss the uses in and after it. The result is ignored, since it can only be false.
    ExprFinder(match, false).block(block);
    return count;
}

std::size_t count_locals(const AstStatBlock* block) {
    // This is the total of all declarations in nested blocks, not the number in scope at once.
    // `local a, b` followed by `for i = 1, 3 do local c end` gives 2 + 1 + 1 = 4. Function bodies
    // are not entered.
    std::size_t count = 0;
    for (const AstStat* stat : block->body) {
        switch (stat->kind) {
            case StatKind::block:
                count += count_locals(stat->as<AstStatBlock>());
                break;
            case StatKind::if_:
                for (const AstStat* s = stat; s;) {
                    const auto* branch = s->as<AstStatIf>();
                    // Whatever is not an `if` at this point must be the closing `else` block, as
                    // the result of the cast below is used without a null check.
                    if (!branch) {
                        count += count_locals(s->as<AstStatBlock>());
                        break;
                    }
                    count += count_locals(branch->then_body);
                    s = branch->else_body;
                }
                break;
            case StatKind::while_:
                count += count_locals(stat->as<AstStatWhile>()->body);
                break;
            case StatKind::repeat:
                count += count_locals(stat->as<AstStatRepeat>()->body);
                break;
            case StatKind::for_:
                // The 1 is the loop variable, which is declared by the loop and not by a statement
                // in its body.
                count += 1 + count_locals(stat->as<AstStatFor>()->body);
                break;
            case StatKind::for_in:
                count += stat->as<AstStatForIn>()->vars.size() +
                         count_locals(stat->as<AstStatForIn>()->body);
                break;
            case StatKind::local:
                count += stat->as<AstStatLocal>()->vars.size();
                break;
            case StatKind::local_function:
                // The function's name is a local of this block; its parameters and inner locals
                // are not added.
                ++count;
                break;
            default:
                break;
        }
    }
    return count;
}

}  // namespace luau
