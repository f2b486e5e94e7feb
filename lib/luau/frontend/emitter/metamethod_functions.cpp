/*
 * Walks a chunk's syntax tree and gives back the function literals that are stored under one of
 * the eleven metamethod names listed below. The walk handles statements and expressions by mutual
 * recursion, so nested functions, blocks and table constructors get the same checks as the top
 * level. A literal written directly as the value goes into the result at once. A local written as
 * the value is noted, and is matched with the function it was declared with after the walk. The
 * result holds pointers into the tree, so it is of use only while that tree lives.
 */
#include "lib/luau/frontend/emitter/metamethod_functions.h"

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

// Strips parentheses and type assertions in any nesting, so that ((f :: any)) yields the node of f
// itself. The argument must not be null, since it is dereferenced before any test.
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
    // mt[("__index")] matches, because the key is unwrapped first. A key held in a local does not:
    // after local k = "__index", the k in mt[k] is a local's node and not a string's, so the
    // answer is false.
    const auto* text = skip_wrappers(key)->as<AstExprString>();
    return text != nullptr && vm_metamethod(text->value);
}

// A store target or a function statement's name (`function mt:__index(k)` too: the method's
// `self` is the metamethod's first operand).
bool target_is_vm_metamethod(const AstExpr* target) {
    // The field name is compared as written. For a nested target such as a.b.__index the outermost
    // node is the one tested, so what the table expression looks like plays no part. A plain local
    // or global as the target falls through to false.
    if (const auto* field = target->as<AstExprIndexName>()) return vm_metamethod(field->index);
    if (const auto* index = target->as<AstExprIndexExpr>()) return names_vm_metamethod(index->index);
    return false;
}

// Collects in two steps: block() must run over the whole tree first, then finish() turns the
// locals it noted into functions. Reading found before finish() would miss the functions that
// reach a metamethod's key through a local.
class Finder {
  public:
    std::unordered_set<const AstExprFunction*> found;

    // For local function f() end; mt.__index = f, the walk left f in both members, and here its
    // function joins the result. A local with no recorded function, such as a parameter or one
    // holding a call's result, is passed over. One marked as written is skipped too, because it
    // may hold something other than the function it was declared with. A local noted twice does no
    // harm, as the result is a set.
    void finish() {
        for (const AstLocal* local : stored_locals_) {
            auto held = local_functions_.find(local);
            if (held != local_functions_.end() && !local->written) found.insert(held->second);
        }
    }

    void block(const AstStatBlock* b) {
        for (const AstStat* s : b->body) stat(s);
    }

  private:
    // The function each local was declared with, whether by local f = function or by local
    // function f.
    std::unordered_map<const AstLocal*, const AstExprFunction*> local_functions_;
    // Locals seen as the value of a metamethod's key, in walk order and possibly repeated;
    // finish() resolves them.
    std::vector<const AstLocal*> stored_locals_;

    // A value written under a metamethod's name.
    void stored(const AstExpr* value) {
        // Unwrapping comes first so that (f) and f :: any count like f. A value that is neither a
        // function literal nor a local, such as a call, adds nothing.
        value = skip_wrappers(value);
        if (const auto* f = value->as<AstExprFunction>()) found.insert(f);
        if (const auto* local = value->as<AstExprLocal>()) stored_locals_.push_back(local->local);
    }

    void stat(const AstStat* s) {
        if (const auto* l = s->as<AstStatLocal>()) {
            // Values pair with variables by position, and the shorter list ends the loop. In local
            // a, b = function() end, the function is recorded for a, and b gets no entry.
            for (std::size_t i = 0; i < l->values.size() && i < l->vars.size(); ++i)
                if (const auto* f = skip_wrappers(l->values[i])->as<AstExprFunction>())
                    local_functions_[l->vars[i]] = f;
        } else if (const auto* a = s->as<AstStatAssign>()) {
            // Targets and values pair by position as well: in mt.__index, t.x = f, g only f is
            // stored under a metamethod's name. A target beyond the last value has no expression
            // of its own to look at.
            for (std::size_t i = 0; i < a->vars.size() && i < a->values.size(); ++i)
                if (target_is_vm_metamethod(a->vars[i])) stored(a->values[i]);
        } else if (const auto* f = s->as<AstStatFunction>()) {
            // The literal is part of the statement itself, so it goes straight into the result
            // without passing through stored().
            if (target_is_vm_metamethod(f->name)) found.insert(f->func);
        } else if (const auto* lf = s->as<AstStatLocalFunction>()) {
            local_functions_[lf->name] = lf->func;
        }
        // Runs for every kind of statement, after the checks above, since those look only at the
        // statement's own values. It is what reaches nested blocks and the bodies of functions
        // already matched, where further metamethods may be written.
        for_each_stat_child(
            s, [this](const AstExpr* e) { expr(e); }, [this](const AstStatBlock* b) { block(b); },
            [this](const AstStat* inner) { stat(inner); });
    }

    void expr(const AstExpr* e) {
        if (const auto* f = e->as<AstExprFunction>()) {
            // The body is entered as a block so that its statements pass through stat(), and the
            // return keeps the generic child walk below from handling the function as well.
            block(f->body);
            return;
        }
        if (const auto* t = e->as<AstExprTable>()) {
            for (const AstTableItem& item : t->items) {
                // Covers both {__index = f} and {["__index"] = f}. The test of item.key has to
                // stand before names_vm_metamethod, which dereferences the key it is given.
                if ((item.kind == TableItemKind::record && vm_metamethod(item.name)) ||
                    (item.kind == TableItemKind::general && item.key && names_vm_metamethod(item.key)))
                    stored(item.value);
            }
        }
        // A table's items are walked here even after they matched above, so a metatable nested in
        // another constructor, or one built inside a stored function, is found too.
        for_each_child(e, [this](const AstExpr* child) { expr(child); });
    }
};

}  // namespace

std::unordered_set<const AstExprFunction*> find_counted_metamethods(const AstStatBlock* root) {
    Finder finder;
    finder.block(root);
    finder.finish();
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // set would be copied.
    return std::move(finder.found);
}

}  // namespace luau
