// Emitter: deep nesting. LuaJIT's parser refuses a chunk whose text nests 200 syntax levels
// deep or whose function frame needs more than 250 slots; Luau takes far deeper nesting. The
// costs below follow what the emitter writes for each node. A statement that would pass either
// bound gets its deep parts computed ahead, into locals of its own written just before it:
// whatever the statement evaluates before such a part is captured first, in Luau's order,
// unless reading it later cannot differ. Function expressions deep in a statement become local
// functions ahead of it (one level for the body instead of two or more), and do-blocks that
// declare nothing lose their own level where they would pass the bound.
#include <fmt/format.h>

#include <algorithm>

#include "lib/luau/frontend/ast_queries.h"
#include "lib/luau/frontend/emitter/emitter.h"

namespace luau {
namespace {

// The deepest level the emitted text may reach: LuaJIT refuses at 200, and the costs leave out
// a few levels of the emitter's own wrappers.
constexpr int k_most_levels = 197;
// Slots a frame may use: LuaJIT's 250, less room for the emitter's hidden locals.
constexpr int k_most_slots = 230;
// The largest part moved ahead at once, so that what is left around it has room.
constexpr int k_piece_levels = 100;
constexpr int k_piece_slots = 150;
// What is left of a statement's expression once its deep parts are moved ahead.
constexpr int k_moved_height = 12;
// The cost of what cannot be measured on the stack that is left.
constexpr int k_beyond = 1 << 20;

const AstExpr* skip_groups(const AstExpr* e) {
    while (const auto* g = e->as<AstExprGroup>()) e = g->expr;
    return e;
}

bool is_jump(const AstStat* s) {
    return s->kind == StatKind::return_ || s->kind == StatKind::break_ ||
           s->kind == StatKind::continue_;
}

}  // namespace

Emitter::Cost Emitter::deeper(Cost a, Cost b) {
    return {std::max(a.levels, b.levels), std::max(a.slots, b.slots)};
}

Emitter::Cost Emitter::key_cost(const AstExpr* key) {
    Cost c = cost(key);
    if (plain_key(key)) return c;
    // A local key: `(__luau_ty(k)=="cdata"and __luau_vk(k)or k)`, a group, two operators and
    // a call deep; any other: `__luau_vk(key)`, a call level, its callee's and frame's slots.
    if (key->kind == ExprKind::local) return {c.levels + 4, c.slots + 3};
    return {c.levels + 1, c.slots + 2};
}

Emitter::Cost Emitter::cost(const AstExpr* e) {
    // Past the stack's budget the emission stops with its error (`too_deep`).
    if (stack_.exhausted()) return {k_beyond, k_beyond};
    if (!replaced_.empty() && replaced_.contains(e)) return {1, 1};
    switch (e->kind) {
        case ExprKind::local:
            if (imports_.uses.contains(e)) return {3, 1};
            return {constants_.contains(e->as<AstExprLocal>()->local) ? 2 : 1, 1};
        case ExprKind::global:
            return {imports_.uses.contains(e) ? 3 : 1, 1};
        case ExprKind::group: {
            Cost inner = cost(skip_groups(e));
            return {inner.levels + 1, inner.slots};
        }
        case ExprKind::type_assertion: {
            const AstExpr* inner = e->as<AstExprTypeAssertion>()->expr;
            Cost c = cost(inner);
            if (inner->kind == ExprKind::call || inner->kind == ExprKind::varargs) ++c.levels;
            return c;
        }
        case ExprKind::call: {
            const auto* c = e->as<AstExprCall>();
            // The callee holds its slot and the frame's; a method's object one more.
            Cost total = c->method ? cost(c->func->as<AstExprIndexName>()->expr) : cost(c->func);
            int base = c->method ? 3 : 2;
            for (std::size_t i = 0; i < c->args.size(); ++i) {
                Cost arg = cost(c->args[i]);
                total = deeper(total, {1 + arg.levels, base + static_cast<int>(i) + arg.slots});
            }
            total.slots = std::max(total.slots, base + static_cast<int>(c->args.size()));
            return total;
        }
        case ExprKind::index_name:
            if (imports_.uses.contains(e)) return {3, 1};
            return cost(e->as<AstExprIndexName>()->expr);
        case ExprKind::index_expr: {
            const auto* index = e->as<AstExprIndexExpr>();
            Cost key = key_cost(index->index);
            return deeper(cost(index->expr), {1 + key.levels, 1 + key.slots});
        }
        case ExprKind::function:
            return {2 + block_height(e->as<AstExprFunction>()->body), 1};
        case ExprKind::table: {
            Cost total{1, 1};
            for (const AstTableItem& item : e->as<AstExprTable>()->items) {
                int key_slots = 0;
                if (item.key) {
                    Cost key = key_cost(item.key);
                    total = deeper(total, {1 + key.levels, 1 + key.slots});
                    key_slots = 1;
                }
                Cost value = cost(item.value);
                total = deeper(total, {1 + value.levels, 1 + key_slots + value.slots});
            }
            // A helper's call around the table: a level, its callee's, frame's and count's slots.
            if (table_length(e->as<AstExprTable>()).kind != TableLength::Kind::as_written)
                return {total.levels + 1, total.slots + 3};
            return total;
        }
        case ExprKind::unary: {
            const auto* u = e->as<AstExprUnary>();
            Cost inner = cost(u->expr);
            // `#` goes through the helper: a group and a call around the operand.
            if (u->op == UnaryOp::len) return {inner.levels + 3, inner.slots + 2};
            // A negation that may read a text is guarded as arithmetic is.
            if (u->op == UnaryOp::minus && text_guard(u->expr) != TextGuard::none)
                return {inner.levels + 5, inner.slots + 4};
            return {inner.levels + 1, inner.slots};
        }
        case ExprKind::binary: {
            const auto* b = e->as<AstExprBinary>();
            if (b->op == BinaryOp::concat) {
                // One chain of operands: Lua's own `..` (a level each) or one helper call.
                std::vector<const AstExpr*> operands{b->left};
                const AstExpr* rest = b->right;
                while (const auto* next = rest->as<AstExprBinary>()) {
                    if (next->op != BinaryOp::concat || replaced_.contains(next)) break;
                    operands.push_back(next->left);
                    rest = next->right;
                }
                operands.push_back(rest);
                Cost most{0, 0};
                for (std::size_t i = 0; i < operands.size(); ++i) {
                    Cost c = cost(operands[i]);
                    most = deeper(most, {c.levels, static_cast<int>(i) + c.slots});
                }
                int n = static_cast<int>(operands.size());
                return {std::min(n, 100) + 3 + most.levels, 2 + most.slots};
            }
            Cost left = cost(b->left);
            Cost right = cost(b->right);
            if (b->op == BinaryOp::floor_div || b->op == BinaryOp::equal ||
                b->op == BinaryOp::not_equal)
                return deeper({2 + left.levels, 2 + left.slots},
                              {2 + right.levels, 3 + right.slots});
            // The left operand is parsed on the operator's own level, the right one below it.
            Cost step = deeper(left, {1 + right.levels, 1 + right.slots});
            // Guards of text operands: a group, `and`, and a group, `or`s and a helper's call
            // around each operand.
            if (text_guarded(b->op, b->left, b->right)) return {step.levels + 5, step.slots + 4};
            return step;
        }
        case ExprKind::if_else: {
            const auto* i = e->as<AstExprIfElse>();
            Cost most = deeper(cost(i->condition), deeper(cost(i->true_expr), cost(i->false_expr)));
            return {4 + most.levels, 2 + most.slots};
        }
        case ExprKind::interp_string: {
            Cost most{0, 0};
            const auto& parts = e->as<AstExprInterpString>()->exprs;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                Cost c = cost(parts[i]);
                most = deeper(most, {c.levels, static_cast<int>(i) * 2 + c.slots});
            }
            return {3 + most.levels, 3 + most.slots};
        }
        default:
            return {1, 1};
    }
}

int Emitter::block_height(const AstStatBlock* b) {
    if (auto found = block_heights_.find(b); found != block_heights_.end()) return found->second;
    int height = 0;
    for (const AstStat* s : b->body) height = std::max(height, stat_height(s));
    block_heights_[b] = height;
    return height;
}

int Emitter::stat_height(const AstStat* s) {
    if (stack_.exhausted()) return k_beyond;
    // Expressions without functions are moved ahead in parts wherever their statement stands:
    // they count only what is left of them.
    auto most = [this](std::span<AstExpr* const> list) {
        int levels = 0;
        for (const AstExpr* e : list) {
            int c = cost(e).levels;
            levels = std::max(levels, holds_function(e) ? c : std::min(c, k_moved_height));
        }
        return levels;
    };
    // Loops may be wrapped in a do-block of their own (round counters, for-in locals).
    switch (s->kind) {
        case StatKind::block:
            return 1 + block_height(s->as<AstStatBlock>());
        case StatKind::if_: {
            const auto* i = s->as<AstStatIf>();
            int height = std::max(cost(i->condition).levels, 1 + block_height(i->then_body));
            // An else block is a block statement: one level for its body.
            if (i->else_body) height = std::max(height, stat_height(i->else_body));
            return height;
        }
        case StatKind::while_: {
            const auto* w = s->as<AstStatWhile>();
            return 1 + std::max(cost(w->condition).levels, 1 + block_height(w->body));
        }
        case StatKind::repeat: {
            const auto* r = s->as<AstStatRepeat>();
            return 2 + std::max(cost(r->condition).levels, block_height(r->body));
        }
        case StatKind::for_: {
            const auto* f = s->as<AstStatFor>();
            int header = std::max(cost(f->from).levels, cost(f->to).levels);
            if (f->step) header = std::max(header, cost(f->step).levels);
            return 2 + std::max(header, 1 + block_height(f->body));
        }
        case StatKind::for_in: {
            const auto* f = s->as<AstStatForIn>();
            return 2 + std::max(most(f->values), 1 + block_height(f->body));
        }
        case StatKind::local:
            return most(s->as<AstStatLocal>()->values);
        case StatKind::assign: {
            const auto* a = s->as<AstStatAssign>();
            return std::max(most(a->vars), most(a->values));
        }
        case StatKind::compound_assign: {
            AstExpr* value[] = {s->as<AstStatCompoundAssign>()->value};
            return 3 + most(value);
        }
        case StatKind::expr:
            return cost(s->as<AstStatExpr>()->expr).levels;
        case StatKind::return_: {
            // `return f(x)` is written `return __luau.all(f(x))` where nesting is measured.
            const auto& list = s->as<AstStatReturn>()->list;
            bool call = list.size() == 1 && list[0]->kind == ExprKind::call;
            return (call ? 1 : 0) + most(list);
        }
        case StatKind::function:
            return 1 + block_height(s->as<AstStatFunction>()->func->body);
        case StatKind::local_function:
            return 1 + block_height(s->as<AstStatLocalFunction>()->func->body);
        default:
            return 0;
    }
}

bool Emitter::holds_function(const AstExpr* e) {
    if (stack_.exhausted() || e->kind == ExprKind::function) return true;
    bool found = false;
    for_each_child(e, [&](const AstExpr* child) { found = found || holds_function(child); });
    return found;
}

bool Emitter::order_free(const AstExpr* e) const {
    if (stack_.exhausted()) return false;
    if (!replaced_.empty() && replaced_.contains(e)) return true;
    switch (e->kind) {
        case ExprKind::nil:
        case ExprKind::boolean:
        case ExprKind::number:
        case ExprKind::integer:
        case ExprKind::string:
        case ExprKind::varargs:
        case ExprKind::function:
            return true;
        case ExprKind::local: {
            const AstLocal* local = e->as<AstExprLocal>()->local;
            return !local->written || constants_.contains(local);
        }
        case ExprKind::global:
        case ExprKind::index_name:
            // An import is resolved once, at load.
            return imports_.uses.contains(e);
        case ExprKind::group:
            return order_free(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return order_free(e->as<AstExprTypeAssertion>()->expr);
        case ExprKind::unary: {
            const auto* u = e->as<AstExprUnary>();
            return u->op == UnaryOp::minus && u->expr->kind == ExprKind::number;
        }
        case ExprKind::table:
            for (const AstTableItem& item : e->as<AstExprTable>()->items)
                if ((item.key && !order_free(item.key)) || !order_free(item.value)) return false;
            return true;
        default:
            return false;
    }
}

bool Emitter::flattens(const AstStatBlock* b) {
    if (!deep_chunk_ || depth_ + 1 + block_height(b) <= k_most_levels) return false;
    if (!boxes_.blocks.empty() && boxes_.blocks.contains(b)) return false;
    if (!b->body.empty() && is_jump(b->body.back())) return false;
    return std::none_of(b->body.begin(), b->body.end(), [](const AstStat* s) {
        return s->kind == StatKind::local || s->kind == StatKind::local_function;
    });
}

bool Emitter::measures_nesting() const {
    constexpr std::size_t many_locals = 120;
    return deep_chunk_ || active_locals_.back() >= many_locals;
}

bool Emitter::hoist_deep(AstStat* s, bool only_ask) {
    if (!measures_nesting()) return false;
    std::vector<AstExpr*> roots;
    // True when the last root may give several values (a call or `...` there gives them all).
    bool last_multiple = false;
    bool may_take_root = true;  // whether a root itself may move ahead
    int extra_levels = 0;
    switch (s->kind) {
        case StatKind::local: {
            auto* l = s->as<AstStatLocal>();
            roots.assign(l->values.begin(), l->values.end());
            last_multiple = true;
            break;
        }
        case StatKind::assign: {
            auto* a = s->as<AstStatAssign>();
            // The targets' objects and keys are evaluated before the values.
            for (AstExpr* var : a->vars) {
                if (auto* name = var->as<AstExprIndexName>()) {
                    roots.push_back(name->expr);
                } else if (auto* index = var->as<AstExprIndexExpr>()) {
                    roots.push_back(index->expr);
                    roots.push_back(index->index);
                }
            }
            roots.insert(roots.end(), a->values.begin(), a->values.end());
            last_multiple = true;
            break;
        }
        case StatKind::compound_assign: {
            auto* c = s->as<AstStatCompoundAssign>();
            if (c->var->kind != ExprKind::local) return false;
            roots.push_back(c->value);
            extra_levels = 2;
            break;
        }
        case StatKind::expr:
            roots.push_back(s->as<AstStatExpr>()->expr);
            may_take_root = false;  // a call statement stays a call
            break;
        case StatKind::return_: {
            auto* r = s->as<AstStatReturn>();
            roots.assign(r->list.begin(), r->list.end());
            last_multiple = true;
            if (r->list.size() == 1 && r->list[0]->kind == ExprKind::call)
                extra_levels = 1;  // `return __luau.all(f(x))`
            break;
        }
        case StatKind::if_:
            roots.push_back(s->as<AstStatIf>()->condition);
            break;
        case StatKind::for_: {
            auto* f = s->as<AstStatFor>();
            roots = {f->from, f->to};
            if (f->step) roots.push_back(f->step);
            extra_levels = 1;
            break;
        }
        case StatKind::for_in: {
            auto* f = s->as<AstStatForIn>();
            roots.assign(f->values.begin(), f->values.end());
            last_multiple = true;
            extra_levels = 2;
            break;
        }
        default:
            return false;
    }
    if (only_ask) return !fits(roots, extra_levels);
    return hoist_roots(roots, last_multiple, may_take_root, extra_levels);
}

bool Emitter::fits(std::span<AstExpr* const> roots, int extra_levels) {
    const int level_room = std::max(1, k_most_levels - depth_ - extra_levels);
    const int slot_room = k_most_slots - static_cast<int>(active_locals_.back());
    for (const AstExpr* e : roots) {
        Cost c = cost(e);
        if (c.levels > level_room || c.slots > slot_room) return false;
    }
    return true;
}

bool Emitter::hoist_roots(std::span<AstExpr* const> roots, bool last_multiple, bool may_take_root,
                          int extra_levels) {
    bool moved = false;
    if (roots.empty()) return moved;
    // The statement's locals and the parts' must stay within LuaJIT's 200 a function.
    constexpr std::size_t most_locals_for_parts = 180;
    for (int round = 0; round < 256 && !error_; ++round) {
        if (active_locals_.back() >= most_locals_for_parts) return moved;
        // Functions move ahead however little room is left; other parts need some.
        const int level_room = std::max(1, k_most_levels - depth_ - extra_levels);
        const int slot_room = k_most_slots - static_cast<int>(active_locals_.back());
        if (slot_room < 8) return moved;
        auto pressure = [&](Cost c) {
            return std::max(static_cast<double>(c.levels) / level_room,
                            static_cast<double>(c.slots) / slot_room);
        };
        const int piece_levels = std::min(k_piece_levels, level_room - 4);
        const int piece_slots = std::min(k_piece_slots, slot_room - 4);
        auto over_piece = [&](const AstExpr* e) {
            Cost c = cost(e);
            return c.levels > piece_levels || c.slots > piece_slots;
        };
        std::size_t worst = 0;
        double worst_pressure = 0;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            double p = pressure(cost(roots[i]));
            if (p > worst_pressure) {
                worst = i;
                worst_pressure = p;
            }
        }
        if (worst_pressure <= 1) return moved;
        // What is evaluated first is moved first: then whatever comes before a moved part is
        // small enough to capture.
        for (std::size_t i = 0; i < worst; ++i) {
            if (over_piece(roots[i])) {
                worst = i;
                break;
            }
        }
        // The path from that root down to a function, a branch taken only sometimes or a leaf:
        // into the first part that is too big for a piece, else into the deepest.
        std::vector<AstExpr*> path{roots[worst]};
        bool branch = false;
        while (path.back()->kind != ExprKind::function && !replaced_.contains(path.back())) {
            AstExpr* next = nullptr;
            AstExpr* first_big = nullptr;
            double next_pressure = -1;
            for_each_child(path.back(), [&](AstExpr* child) {
                if (!first_big && over_piece(child)) first_big = child;
                double p = pressure(cost(child));
                if (p > next_pressure) {
                    next = child;
                    next_pressure = p;
                }
            });
            if (first_big) next = first_big;
            if (!next) break;
            const AstExpr* node = path.back();
            const auto* b = node->as<AstExprBinary>();
            const auto* i = node->as<AstExprIfElse>();
            if ((b && (b->op == BinaryOp::and_ || b->op == BinaryOp::or_) && next == b->right) ||
                (i && next != i->condition)) {
                branch = true;
                break;
            }
            path.push_back(next);
        }
        // The part to move: a function or a branching expression at the path's end, else the
        // highest call, table, group or operation that fits in a piece.
        std::size_t chosen = path.size();
        if (path.back()->kind == ExprKind::function || branch) {
            chosen = path.size() - 1;
        } else if (piece_levels >= 4) {
            for (std::size_t i = may_take_root ? 0 : 1; i < path.size(); ++i) {
                const AstExpr* e = path[i];
                // Not a link of a `..` chain, which is written as one call.
                const auto* b = e->as<AstExprBinary>();
                if (e->kind != ExprKind::call && e->kind != ExprKind::table &&
                    e->kind != ExprKind::group && e->kind != ExprKind::unary &&
                    e->kind != ExprKind::index_expr && (!b || b->op == BinaryOp::concat))
                    continue;
                if (b && i > 0 && path[i - 1]->as<AstExprBinary>() &&
                    path[i - 1]->as<AstExprBinary>()->op == BinaryOp::concat)
                    continue;
                Cost c = cost(e);
                if (c.levels > piece_levels || c.slots > piece_slots) continue;
                if (c.levels < 3 && c.slots < 6) break;  // too small to help
                chosen = i;
                break;
            }
        }
        if (chosen == path.size() || (chosen == 0 && !may_take_root)) return moved;
        // Several values pass where a call or `...` is the last argument, item or root.
        const AstExpr* part = path[chosen];
        bool multiple = false;
        if (part->kind == ExprKind::call || part->kind == ExprKind::varargs) {
            if (chosen == 0) {
                multiple = last_multiple && worst + 1 == roots.size();
            } else if (const auto* c = path[chosen - 1]->as<AstExprCall>()) {
                multiple = !c->args.empty() && c->args.back() == part;
            } else if (const auto* t = path[chosen - 1]->as<AstExprTable>()) {
                multiple = !t->items.empty() && t->items.back().kind == TableItemKind::list &&
                           t->items.back().value == part;
            }
        }
        std::span<AstExpr* const> to_part(path.data(), chosen + 1);
        if (!hoist(roots, worst, to_part, multiple)) return moved;
        moved = true;
    }
    return moved;
}

bool Emitter::hoist(std::span<AstExpr* const> roots, std::size_t root,
                    std::span<AstExpr* const> path, bool multiple) {
    AstExpr* part = path.back();
    std::string name = fmt::format("__luau_h{}", ++hoisted_);
    // The statement names the new local where the part stood.
    auto moved = [&](std::string text) {
        replaced_[part] = std::move(text);
        ++active_locals_.back();
        return true;
    };
    if (part->kind == ExprKind::function) {
        // Making a closure reads nothing and does nothing else: it may come first.
        at(part->location);
        put("local function");
        put(name);
        moved(name);  // before the body, which may name it
        function_rest(part->as<AstExprFunction>());
        put(";");
        return true;
    }
    // What the statement evaluates before the part, in order.
    std::vector<AstExpr*> before(roots.begin(), roots.begin() + static_cast<std::ptrdiff_t>(root));
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        AstExpr* node = path[i];
        const AstExpr* child = path[i + 1];
        switch (node->kind) {
            case ExprKind::group:
            case ExprKind::type_assertion:
            case ExprKind::unary:
            case ExprKind::index_name:
                break;
            case ExprKind::call: {
                auto* c = node->as<AstExprCall>();
                if (child == c->func) break;
                // A method call reads its object and looks the method up before the arguments,
                // as the emitted `object:name(...)` does everywhere: both are captured (the
                // lookup, `c->func`, as `object.name` on the captured object).
                if (c->method) before.push_back(c->func->as<AstExprIndexName>()->expr);
                before.push_back(c->func);
                for (AstExpr* arg : c->args) {
                    if (arg == child) break;
                    before.push_back(arg);
                }
                break;
            }
            case ExprKind::index_expr: {
                auto* index = node->as<AstExprIndexExpr>();
                if (child == index->index) before.push_back(index->expr);
                break;
            }
            case ExprKind::table:
                for (AstTableItem& item : node->as<AstExprTable>()->items) {
                    if (item.key == child) break;
                    if (item.key) before.push_back(item.key);
                    if (item.value == child) break;
                    before.push_back(item.value);
                }
                break;
            case ExprKind::binary: {
                auto* b = node->as<AstExprBinary>();
                if (child == b->left) break;
                // The right operand of `and` and `or` is evaluated only sometimes.
                if (b->op == BinaryOp::and_ || b->op == BinaryOp::or_) return false;
                before.push_back(b->left);
                break;
            }
            case ExprKind::if_else:
                if (child != node->as<AstExprIfElse>()->condition) return false;
                break;
            case ExprKind::interp_string:
                for (AstExpr* e : node->as<AstExprInterpString>()->exprs) {
                    if (e == child) break;
                    before.push_back(e);
                }
                break;
            default:
                return false;
        }
    }
    std::erase_if(before, [this](const AstExpr* e) { return order_free(e); });
    const int level_room = k_most_levels - depth_ - 2;
    for (const AstExpr* e : before)
        if (cost(e).levels > level_room) return false;
    if (!before.empty()) {
        // Captured in one table, one at a time in their order, in one slot.
        std::string captured = fmt::format("__luau_h{}", ++hoisted_);
        put("local");
        put(captured);
        put("={};");
        ++active_locals_.back();
        for (std::size_t i = 0; i < before.size(); ++i) {
            std::string slot = fmt::format("{}[{}]", captured, i + 1);
            put(slot);
            put("=");
            single(before[i]);
            put(";");
            replaced_[before[i]] = std::move(slot);
        }
    }
    if (auto* b = part->as<AstExprBinary>();
        b && (b->op == BinaryOp::and_ || b->op == BinaryOp::or_)) {
        // The right operand is computed inside the test that decides whether it runs.
        put("local");
        put(name);
        put("=");
        expr(b->left);
        put(b->op == BinaryOp::and_ ? ";if" : ";if not");
        put(name);
        put("then");
        conditional_value(name, b->right);
        put("end;");
        return moved(name);
    }
    if (auto* i = part->as<AstExprIfElse>()) {
        put("local");
        put(name);
        put(";if");
        expr(i->condition);
        put("then");
        conditional_value(name, i->true_expr);
        put("else");
        conditional_value(name, i->false_expr);
        put("end;");
        return moved(name);
    }
    put("local");
    put(name);
    put("=");
    if (multiple) {
        put("__luau.pack(");
        expr(part);
        put(")");
    } else {
        expr(part);
    }
    put(";");
    return moved(multiple ? fmt::format("__luau.unpack({})", name) : name);
}

}  // namespace luau

namespace luau {

void Emitter::conditional_value(std::string_view name, AstExpr* value) {
    // A block of its own: what it moves ahead stays inside it.
    std::size_t active = active_locals_.back();
    ++depth_;
    AstExpr* roots[] = {value};
    hoist_roots(roots, false, true, 1);
    put(name);
    put("=");
    expr(value);
    put(";");
    --depth_;
    active_locals_.back() = active;
}

}  // namespace luau

namespace luau {

bool Emitter::if_flattens(const AstStatIf* s) {
    if (!deep_chunk_ || depth_ + stat_height(s) <= k_most_levels) return false;
    for (const AstStatIf* i = s;;) {
        if (!local_free(i->then_body)) return false;
        if (!i->else_body) return true;
        if (const auto* next = i->else_body->as<AstStatIf>()) {
            i = next;
            continue;
        }
        return local_free(i->else_body->as<AstStatBlock>());
    }
}

void Emitter::stat_if_flat(AstStatIf* s) {
    // Each condition jumps past its body when false; a body that ran jumps to the end.
    int end_label = 0;
    for (AstStatIf* i = s;;) {
        int skip = ++labels_;
        put("if not(");
        expr(i->condition);
        put(fmt::format(")then goto __luau_e{} end", skip));
        flat_body(i->then_body);
        if (!i->else_body) {
            put(fmt::format("::__luau_e{}::", skip));
            break;
        }
        if (end_label == 0) end_label = ++labels_;
        put(fmt::format("goto __luau_e{}", end_label));
        at(i->else_location);
        put(fmt::format("::__luau_e{}::", skip));
        if (auto* next = i->else_body->as<AstStatIf>()) {
            i = next;
            continue;
        }
        flat_body(i->else_body->as<AstStatBlock>());
        break;
    }
    if (end_label != 0) put(fmt::format("::__luau_e{}::", end_label));
}

void Emitter::flat_body(AstStatBlock* body) {
    ++flat_bodies_;
    for (std::size_t i = 0; i < body->body.size(); ++i) {
        AstStat* s = body->body[i];
        // A jump must end its block: it keeps one of its own.
        bool jump = i + 1 == body->body.size() && is_jump(s);
        if (jump) put("do");
        stat(s);
        if (jump) put("end");
    }
    at(body->end);
    --flat_bodies_;
}

}  // namespace luau

namespace luau {

bool Emitter::local_free(const AstStatBlock* b) const {
    if (!boxes_.blocks.empty() && boxes_.blocks.contains(b)) return false;
    return std::none_of(b->body.begin(), b->body.end(), [](const AstStat* s) {
        return s->kind == StatKind::local || s->kind == StatKind::local_function;
    });
}

bool Emitter::loop_flattens(const AstStat* loop, const AstStatBlock* body) {
    return deep_chunk_ && depth_ + stat_height(loop) > k_most_levels && local_free(body);
}

void Emitter::flat_loop_body(AstStatBlock* body, bool has_continue, int exit_label) {
    // The shared counter each round (the function's round counter where it has one): a loop's
    // own counter would need a block.
    budget_check(round_counters_.back() && batches(body));
    int label = has_continue ? ++labels_ : 0;
    loops_.push_back(Loop{label, exit_label});
    flat_body(body);
    loops_.pop_back();
    if (label != 0) put(fmt::format("::__continue{}::", label));
}

void Emitter::stop_test(bool opening_body) {
    if (!budget_checks_) return;
    // The test's block lies one level below the statement, which lies in the current block or
    // in the body about to open.
    if (deep_chunk_ && depth_ + (opening_body ? 3 : 2) > k_most_levels) return;
    put(stop_test_text);
}

void Emitter::stat_while_flat(AstStatWhile* w) {
    if (round_counters_.back() && batches(w->body) && batched_loops_.back() == 0) stop_test();
    int top = ++labels_;
    int exit_label = ++labels_;
    put(fmt::format("::__luau_w{}::if not(", top));
    expr(w->condition);
    put(fmt::format(")then goto __luau_b{} end", exit_label));
    flat_loop_body(w->body, w->has_continue, exit_label);
    put(fmt::format("goto __luau_w{} ::__luau_b{}::", top, exit_label));
}

void Emitter::stat_repeat_flat(AstStatRepeat* r) {
    if (round_counters_.back() && batches(r->body) && batched_loops_.back() == 0) stop_test();
    int top = ++labels_;
    int exit_label = ++labels_;
    put(fmt::format("::__luau_w{}::", top));
    flat_loop_body(r->body, r->has_continue, exit_label);
    at(r->condition->location);
    put("if not(");
    expr(r->condition);
    put(fmt::format(")then goto __luau_w{} end ::__luau_b{}::", top, exit_label));
}

}  // namespace luau
