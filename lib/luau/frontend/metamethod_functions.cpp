/*
 * Walks the syntax tree of a whole chunk and collects the function literals that are stored under
 * one of the names in k_vm_metamethods. A store is an assignment, a `function t.name` statement or
 * a table constructor item. Locals used as stored values are only noted during the walk; a last
 * step looks up the function literal that each was declared with. The search goes by names alone
 * and does not ask whether the table ever becomes a metatable. The entry point must run the walk
 * first and the lookup after it.
 */
#include "lib/luau/frontend/metamethod_functions.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/luau/frontend/ast_queries.h"

namespace luau {
namespace {

// The metamethods that LuaJIT's VM calls itself. `__concat`, `__len`, `__idiv` and `__eq` go
// through the runtime's helpers, which count their calls; Luau runs `__call` without a native
// level.
constexpr std::string_view k_vm_metamethods[] = {
    "__index", "__newindex", "__add", "__sub", "__mul", "__div",
    "__mod",   "__pow",      "__unm", "__lt",  "__le",
};

bool vm_metamethod(std::string_view name) {
    return std::ranges::find(k_vm_metamethods, name) != std::end(k_vm_metamethods);
}

// Strips parentheses and type assertions in whatever nesting, so `(f :: any)` and `f` lead to the
// same node; the result is never a group or an assertion.
const AstExpr* skip_wrappers(const AstExpr* e) {
    while (true) {
        if (const auto* g = e->as<AstExprGroup>())
            e = g->expr;
        else if (const auto* a = e->as<AstExprTypeAssertion>())
            e = a->expr;
        else
            return e;
    }
}

// The key that a store target or a constructor's general key names, where it is a constant.
bool names_vm_metamethod(const AstExpr* key) {
    // Only a string literal names a key here: `["__index"] = f` matches, while `[k] = f` counts as
    // no metamethod, whatever k holds at run time.
    const auto* text = skip_wrappers(key)->as<AstExprString>();
    return text != nullptr && vm_metamethod(text->value);
}

bool target_is_vm_metamethod(const AstExpr* target) {
    if (const auto* field = target->as<AstExprIndexName>())
        return field->op == '.' && vm_metamethod(field->index);
    if (const auto* index = target->as<AstExprIndexExpr>()) return names_vm_metamethod(index->index);
    return false;
}

// Carries the state of one search. block(), stat() and expr() call each other down the tree and
// fill found, local_functions_ and stored_locals_; finish() then joins the last two into found.
class Finder {
  public:
    std::unordered_set<const AstExprFunction*> found;

    void finish() {
        for (const AstLocal* local : stored_locals_) {
            // A parameter, or a local declared without a function literal, has no entry and is
            // passed over. A local marked as written is left out too, since it may hold another
            // function by the time of the store.
            auto held = local_functions_.find(local);
            if (held != local_functions_.end() && !local->written) found.insert(held->second);
        }
    }

    void block(const AstStatBlock* b) {
        for (const AstStat* s : b->body) stat(s);
    }

  private:
    std::unordered_map<const AstLocal*, const AstExprFunction*> local_functions_;
    std::vector<const AstLocal*> stored_locals_;

    // A value written under a metamethod's name.
    void stored(const AstExpr* value) {
        value = skip_wrappers(value);
        // A literal is taken at once and a local is left for finish(); other values, such as a
        // call result or a global, add nothing.
        if (const auto* f = value->as<AstExprFunction>()) found.insert(f);
        if (const auto* local = value->as<AstExprLocal>()) stored_locals_.push_back(local->local);
    }

    void stat(const AstStat* s) {
        switch (s->kind) {
            case StatKind::block:
                block(s->as<AstStatBlock>());
                break;
            case StatKind::if_: {
                const auto* i = s->as<AstStatIf>();
                expr(i->condition);
                block(i->then_body);
                if (i->else_body) stat(i->else_body);
                break;
            }
            case StatKind::while_:
                expr(s->as<AstStatWhile>()->condition);
                block(s->as<AstStatWhile>()->body);
                break;
            case StatKind::repeat:
                block(s->as<AstStatRepeat>()->body);
                expr(s->as<AstStatRepeat>()->condition);
                break;
            case StatKind::return_:
                for (const AstExpr* e : s->as<AstStatReturn>()->list) expr(e);
                break;
            case StatKind::expr:
                expr(s->as<AstStatExpr>()->expr);
                break;
            case StatKind::local: {
                const auto* l = s->as<AstStatLocal>();
                for (std::size_t i = 0; i < l->values.size(); ++i) {
                    // The literal is recorded past its wrappers, and only when a variable stands
                    // at the same position: in `local a = 1, function() end` the second value has
                    // no local to hold it.
                    const AstExpr* value = skip_wrappers(l->values[i]);
                    if (const auto* f = value->as<AstExprFunction>(); f && i < l->vars.size())
                        local_functions_[l->vars[i]] = f;
                    expr(l->values[i]);
                }
                break;
            }
            case StatKind::for_: {
                const auto* f = s->as<AstStatFor>();
                expr(f->from);
                expr(f->to);
                if (f->step) expr(f->step);
                block(f->body);
                break;
            }
            case StatKind::for_in: {
                const auto* f = s->as<AstStatForIn>();
                for (const AstExpr* e : f->values) expr(e);
                block(f->body);
                break;
            }
            case StatKind::assign: {
                const auto* a = s->as<AstStatAssign>();
                for (std::size_t i = 0; i < a->vars.size(); ++i) {
                    // Targets and values pair up by position. In `t.__index, t.x = f, g` only f is
                    // stored under a metamethod's name; a target past the last value has no
                    // expression to look at.
                    if (i < a->values.size() && target_is_vm_metamethod(a->vars[i]))
                        stored(a->values[i]);
                    expr(a->vars[i]);
                }
                for (const AstExpr* e : a->values) expr(e);
                break;
            }
            case StatKind::compound_assign:
                expr(s->as<AstStatCompoundAssign>()->var);
                expr(s->as<AstStatCompoundAssign>()->value);
                break;
            case StatKind::function: {
                const auto* f = s->as<AstStatFunction>();
                if (target_is_vm_metamethod(f->name)) found.insert(f->func);
                expr(f->name);
                block(f->func->body);
                break;
            }
            case StatKind::local_function: {
                const auto* f = s->as<AstStatLocalFunction>();
                local_functions_[f->name] = f->func;
                block(f->func->body);
                break;
            }
            default:
                break;
        }
    }

    void expr(const AstExpr* e) {
        if (const auto* f = e->as<AstExprFunction>()) {
            block(f->body);
            return;
        }
        if (const auto* t = e->as<AstExprTable>()) {
            for (const AstTableItem& item : t->items) {
                if ((item.kind == TableItemKind::record && vm_metamethod(item.name)) ||
                    (item.kind == TableItemKind::general && item.key && names_vm_metamethod(item.key)))
                    stored(item.value);
            }
        }
        for_each_child(e, [this](const AstExpr* child) { expr(child); });
    }
};

}  // namespace

std::unordered_set<const AstExprFunction*> find_counted_metamethods(const AstStatBlock* root) {
    Finder finder;
    finder.block(root);
    finder.finish();
    // found is a member, so without the move the set would be copied on return.
    return std::move(finder.found);
}

}  // namespace luau
