// Assignments of several targets in Luau's order. Lua stores right to left; Luau evaluates the
// targets' objects and keys, then the values left to right, then stores into the targets left
// to right, so that a repeated target keeps the last value, `__newindex` runs in the targets'
// order and a store that raises leaves the stores before it done and those after it undone.
// Luau writes a value into a target local of the function as soon as it is computed, unless a
// later value or target reads that local (then it is written after the stores): so, too, here,
// where a function called by a later value can see it.

#include <fmt/format.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "lib/luau/frontend/ast_queries.h"
#include "lib/luau/frontend/emitter/emitter.h"

namespace luau {
namespace {

// A local of the function being written (not one it captures).
const AstLocal* own_local(const AstExpr* e) {
    const auto* local = e->as<AstExprLocal>();
    return local != nullptr && !local->upvalue ? local->local : nullptr;
}

// Where one target's object and key are read from when it is stored into.
struct Target {
    AstExpr* var = nullptr;
    const AstLocal* local = nullptr;  ///< an own local: written directly or after the stores
    std::string object;               ///< the temporary holding the object, or "" (read as written)
    std::string key;                  ///< the temporary holding the key, or ""
    std::string value;                ///< the temporary holding the value, or ""
};

// The own locals that Luau takes from a temporary after the stores: those a later value, or
// any target's object or key, reads after the local's value was computed.
std::unordered_set<const AstLocal*> conflicting_locals(const AstStatAssign* s) {
    std::unordered_set<const AstLocal*> assigned;
    std::unordered_set<const AstLocal*> conflicts;
    auto visit = [&](auto&& self, const AstExpr* e) -> void {
        if (const auto* local = e->as<AstExprLocal>(); local && assigned.contains(local->local))
            conflicts.insert(local->local);
        // A function's body may read any of them.
        if (e->kind == ExprKind::function) conflicts.insert(assigned.begin(), assigned.end());
        for_each_child(e, [&](const AstExpr* child) { self(self, child); });
    };
    for (std::size_t i = 0; i < s->vars.size(); ++i) {
        if (const AstLocal* local = own_local(s->vars[i])) {
            if (i < s->values.size()) visit(visit, s->values[i]);
            assigned.insert(local);
        }
    }
    for (std::size_t i = 0; i < s->vars.size() && i < s->values.size(); ++i)
        if (!own_local(s->vars[i])) visit(visit, s->values[i]);
    for (std::size_t i = s->vars.size(); i < s->values.size(); ++i) visit(visit, s->values[i]);
    for (const AstExpr* var : s->vars) {
        const AstExpr* object = nullptr;
        const AstExpr* key = nullptr;
        if (const auto* name = var->as<AstExprIndexName>()) object = name->expr;
        if (const auto* index = var->as<AstExprIndexExpr>()) {
            object = index->expr;
            key = index->index;
        }
        for (const AstExpr* part : {object, key}) {
            const AstLocal* local = part ? own_local(part) : nullptr;
            if (local && assigned.contains(local)) conflicts.insert(local);
        }
    }
    return conflicts;
}

}  // namespace

bool Emitter::assign_in_order(AstStatAssign* s) {
    std::vector<Target> targets(s->vars.size());
    std::vector<AstExpr*> ahead;  // target parts read before the values, in order
    std::vector<std::string> ahead_names;
    int temporaries = 0;
    auto temporary = [&](char kind, std::size_t i) {
        ++temporaries;
        return fmt::format("__luau_m{}{}", kind, i + 1);
    };
    // A part is read into a temporary unless it is an own local (read as it stands at the
    // store, as Luau reads its register) or reading it later cannot differ.
    auto capture = [&](AstExpr* part, char kind, std::size_t i) -> std::string {
        if (own_local(part) || order_free(part)) return {};
        std::string name = temporary(kind, i);
        ahead.push_back(part);
        ahead_names.push_back(name);
        return name;
    };
    std::unordered_set<const AstLocal*> conflicts = conflicting_locals(s);
    for (std::size_t i = 0; i < s->vars.size(); ++i) {
        Target& t = targets[i];
        t.var = s->vars[i];
        t.local = own_local(t.var);
        if (auto* name = t.var->as<AstExprIndexName>()) {
            t.object = capture(name->expr, 'o', i);
        } else if (auto* index = t.var->as<AstExprIndexExpr>()) {
            t.object = capture(index->expr, 'o', i);
            t.key = capture(index->index, 'k', i);
        }
    }
    const std::size_t values = s->values.size();
    for (std::size_t i = 0; i < targets.size() && i < values; ++i) {
        bool rest = i + 1 == values && targets.size() > values;
        if (rest || !targets[i].local || conflicts.contains(targets[i].local)) {
            for (std::size_t j = i; j < (rest ? targets.size() : i + 1); ++j)
                targets[j].value = temporary('v', j);
        }
    }
    // LuaJIT allows 200 locals a function: one near it keeps Lua's order.
    constexpr std::size_t most_locals = 180;
    if (active_locals_.back() + temporaries + 1 > most_locals) return false;

    put("do");
    if (!ahead.empty()) {
        put("local");
        for (std::size_t i = 0; i < ahead_names.size(); ++i) {
            if (i) put(",");
            put(ahead_names[i]);
        }
        put("=");
        for (std::size_t i = 0; i < ahead.size(); ++i) {
            if (i) put(",");
            single(ahead[i]);
        }
        put(";");
    }
    for (std::size_t i = 0; i < targets.size() && i < values; ++i) {
        bool rest = i + 1 == values && targets.size() > values;
        if (!rest && targets[i].value.empty()) {
            assign_value(local_text(targets[i].local), s->values[i]);
            put(";");
            continue;
        }
        put("local");
        for (std::size_t j = i; j < (rest ? targets.size() : i + 1); ++j) {
            if (j > i) put(",");
            put(targets[j].value);
        }
        put("=");
        expr(s->values[i]);
        put(";");
    }
    if (values > targets.size()) {
        // Values past the targets are evaluated, in order, for their effects.
        put("local __luau_mx=");
        expr_list(std::span<AstExpr*>(s->values).subspan(targets.size()));
        put(";");
    }
    for (const Target& t : targets) {
        if (t.local) continue;
        if (auto* name = t.var->as<AstExprIndexName>()) {
            if (t.object.empty())
                expr(name->expr);
            else
                put(t.object);
            field(name->index);
        } else if (auto* index = t.var->as<AstExprIndexExpr>()) {
            if (t.object.empty())
                expr(index->expr);
            else
                put(t.object);
            put("[");
            if (t.key.empty()) {
                table_key(index->index, true);
            } else if (plain_key(index->index)) {
                put(t.key);
            } else {
                put(fmt::format("(__luau_ty({0})==\"cdata\"and __luau_vk({0},2)or {0})", t.key));
            }
            put("]");
        } else {
            expr(t.var);
        }
        put("=");
        put(t.value);
        put(";");
    }
    for (const Target& t : targets) {
        if (!t.local || t.value.empty()) continue;
        put(local_text(t.local));
        put("=");
        put(t.value);
        put(";");
    }
    put("end");
    return true;
}

}  // namespace luau
