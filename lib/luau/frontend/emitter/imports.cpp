#include "lib/luau/frontend/emitter/imports.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "lib/luau/frontend/ast_queries.h"

namespace luau {
namespace {

// Globals that emitted code never writes as plain names (see Emitter::lua_name): their reads go
// through the function's globals table. `next` itself, which names the iterator of for-in loops,
// is imported all the same (its fallback reads the globals table), but no field of it.
bool plain_global(std::string_view name, std::string_view field) {
    if (name == "next") return field.empty();
    return name != "goto" && !name.starts_with("__luau");
}

// Libraries whose functions compute on their arguments only.
bool library_root(std::string_view name) {
    return name == "math" || name == "bit32" || name == "vector";
}

}  // namespace

std::optional<BuiltinArguments> builtin_function(std::string_view root, std::string_view field) {
    // Luau's compiler calls these in place (its fast calls), with no lookup of the name, while
    // the environment is safe; each takes the arguments it is given only from a count up (or
    // exactly that count), else the call reads the name. Left out: calls whose fast path also
    // depends on how many values the call must give (assert, unpack, select).
    using Table = std::unordered_map<std::string_view, BuiltinArguments>;
    static const Table globals = {
        {"type", {1}},           {"typeof", {1}},   {"rawequal", {2}},     {"rawget", {2}},
        {"rawset", {3}},         {"rawlen", {1}},   {"getmetatable", {1}}, {"setmetatable", {2}},
        {"tonumber", {1, true}}, {"tostring", {1}}, {"pcall", {1}},        {"xpcall", {2}}};
    static const Table math_fields = {
        {"abs", {1}},   {"acos", {1}},  {"asin", {1}},    {"atan2", {2}}, {"atan", {1}},
        {"ceil", {1}},  {"cosh", {1}},  {"cos", {1}},     {"deg", {1}},   {"exp", {1}},
        {"floor", {1}}, {"fmod", {2}},  {"frexp", {1}},   {"ldexp", {2}}, {"log10", {1}},
        {"log", {1}},   {"max", {2}},   {"min", {2}},     {"modf", {1}},  {"pow", {2}},
        {"rad", {1}},   {"sinh", {1}},  {"sin", {1}},     {"sqrt", {1}},  {"tanh", {1}},
        {"tan", {1}},   {"clamp", {3}}, {"sign", {1}},    {"round", {1}}, {"lerp", {3}},
        {"isnan", {1}}, {"isinf", {1}}, {"isfinite", {1}}};
    static const Table bit32_fields = {
        {"arshift", {2}}, {"band", {2}},    {"bnot", {1}},    {"bor", {2}},     {"bxor", {2}},
        {"btest", {2}},   {"extract", {2}}, {"lrotate", {2}}, {"lshift", {2}},  {"replace", {3}},
        {"rrotate", {2}}, {"rshift", {2}},  {"countlz", {1}}, {"countrz", {1}}, {"byteswap", {1}}};
    static const Table string_fields = {{"byte", {2}}, {"char", {0}}, {"len", {1}}, {"sub", {3}}};
    static const Table table_fields = {{"insert", {2, true}}};
    static const Table buffer_fields = {
        {"readi8", {2}},  {"readu8", {2}},   {"writei8", {3}},  {"writeu8", {3}},
        {"readi16", {2}}, {"readu16", {2}},  {"writei16", {3}}, {"writeu16", {3}},
        {"readi32", {2}}, {"readu32", {2}},  {"writei32", {3}}, {"writeu32", {3}},
        {"readf32", {2}}, {"writef32", {3}}, {"readf64", {2}},  {"writef64", {3}}};
    static const Table vector_fields = {
        {"create", {2}}, {"magnitude", {1}}, {"normalize", {1}}, {"cross", {2}}, {"dot", {2}},
        {"floor", {1}},  {"ceil", {1}},      {"abs", {1}},       {"sign", {1}},  {"clamp", {3}},
        {"min", {2}},    {"max", {2}},       {"lerp", {3}}};
    const Table* table = nullptr;
    if (field.empty()) {
        table = &globals;
        field = root;
    } else if (root == "math") {
        table = &math_fields;
    } else if (root == "bit32") {
        table = &bit32_fields;
    } else if (root == "string") {
        table = &string_fields;
    } else if (root == "table") {
        table = &table_fields;
    } else if (root == "buffer") {
        table = &buffer_fields;
    } else if (root == "vector") {
        table = &vector_fields;
    } else {
        return std::nullopt;
    }
    auto found = table->find(field);
    if (found == table->end()) return std::nullopt;
    return found->second;
}

bool one_result_library(std::string_view root, std::string_view field) {
    // Functions of the sealed library that give exactly one value whenever they return.
    static const std::unordered_set<std::string_view> globals = {
        "setmetatable", "getmetatable", "rawget",   "rawset", "rawequal",
        "rawlen",       "tostring",     "tonumber", "type",   "typeof"};
    static const std::unordered_set<std::string_view> table_fields = {"concat", "create",   "clone",
                                                                      "freeze", "isfrozen", "find"};
    static const std::unordered_set<std::string_view> string_fields = {
        "format", "rep", "sub", "lower", "upper", "reverse", "len", "char"};
    static const std::unordered_set<std::string_view> math_fields = {
        "abs",  "acos", "asin",  "atan",  "atan2", "ceil",  "clamp", "cos",
        "cosh", "deg",  "exp",   "floor", "fmod",  "ldexp", "log",   "log10",
        "max",  "min",  "noise", "pow",   "rad",   "round", "sign",  "sin",
        "sinh", "sqrt", "tan",   "tanh",  "lerp",  "map",   "random"};
    if (field.empty()) return globals.contains(root);
    // Every vector function gives one value. (bit32 calls stay as they are: the emitter may
    // write them as LuaJIT's bit operations.)
    if (root == "vector") return true;
    if (root == "math") return math_fields.contains(field);
    if (root == "table") return table_fields.contains(field);
    if (root == "string") return string_fields.contains(field);
    return false;
}

namespace {

/// Walks the whole chunk, functions included: every global read that could be imported, and
/// every global the chunk assigns.
class ImportWalker {
  public:
    struct Read {
        const AstExpr* node;
        std::string_view root;
        std::string_view field;
        /// The function of a call of a builtin function (`builtin_function`).
        bool builtin_call = false;
    };
    std::vector<Read> reads;
    std::unordered_set<std::string_view> assigned;
    /// Reads that are the function of a returned call of a one-result library function.
    std::unordered_set<const AstExpr*> returned;
    /// The chunk names `debug`, whose `info(level, "f")` hands out running functions.
    bool names_debug = false;
    /// `local name = root.field` declarations.
    std::vector<std::pair<const AstLocal*, const AstExpr*>> declared;

    void block(const AstStatBlock* b) {
        for (const AstStat* s : b->body) stat(s);
    }

  private:
    /// Inside a function literal passed straight to `coroutine.wrap` or `coroutine.create`, at
    /// its own level: the import field of the yields written there, else empty.
    std::string_view body_yield_;

    /// A builtin function as Luau's compiler finds one: `root.field` or `root` of a global
    /// (never assigned in the chunk, which plan_imports checks), or a local never assigned that
    /// was declared as one of these; `m.field` of a never assigned local `m` declared as a
    /// global (`local m = math`, `local m = math or other`).
    struct Builtin {
        std::string_view root;
        std::string_view field;
    };
    std::unordered_map<const AstLocal*, Builtin> builtin_locals_;
    std::unordered_map<const AstLocal*, std::string_view> library_aliases_;

    std::optional<Builtin> builtin_of(const AstExpr* e) const {
        if (const auto* g = e->as<AstExprGlobal>()) {
            if (builtin_function(g->name, {})) return Builtin{g->name, {}};
        } else if (const auto* l = e->as<AstExprLocal>()) {
            if (auto found = builtin_locals_.find(l->local); found != builtin_locals_.end())
                return found->second;
        } else if (const auto* index = e->as<AstExprIndexName>()) {
            std::string_view root;
            if (const auto* g = index->expr->as<AstExprGlobal>()) {
                root = g->name;
            } else if (const auto* l = index->expr->as<AstExprLocal>()) {
                if (auto found = library_aliases_.find(l->local); found != library_aliases_.end())
                    root = found->second;
            }
            if (!root.empty() && builtin_function(root, index->index))
                return Builtin{root, index->index};
        }
        return std::nullopt;
    }

    // Whether the fast path takes the call's arguments (a last call or `...` may give enough).
    static bool takes_fast_call(const Builtin& builtin, const AstExprCall& c) {
        const BuiltinArguments arguments = *builtin_function(builtin.root, builtin.field);
        if (!c.args.empty() &&
            (c.args.back()->kind == ExprKind::call || c.args.back()->kind == ExprKind::varargs))
            return true;
        return arguments.exact ? c.args.size() == arguments.fewest
                               : c.args.size() >= arguments.fewest;
    }

    // `local name = value`: a never assigned local that holds a builtin function or a library.
    void declare(const AstLocal* local, const AstExpr* value) {
        if (local->written) return;
        if (auto builtin = builtin_of(value)) {
            builtin_locals_[local] = *builtin;
            return;
        }
        if (const auto* binary = value->as<AstExprBinary>();
            binary != nullptr && binary->op == BinaryOp::or_)
            value = binary->left;
        if (const auto* g = value->as<AstExprGlobal>()) library_aliases_[local] = g->name;
    }

    void global(std::string_view name) {
        if (name == "debug") names_debug = true;
    }

    // A function's body: yields in it are no longer at a coroutine body's own level.
    void function_body(const AstStatBlock* body, std::string_view body_yield = {}) {
        std::string_view outer = body_yield_;
        body_yield_ = body_yield;
        block(body);
        body_yield_ = outer;
    }

    // `root.field` of the global `root`, or false.
    static bool library_field(const AstExpr* e, std::string_view root, std::string_view field) {
        const auto* index = e->as<AstExprIndexName>();
        if (index == nullptr || index->index != field) return false;
        const auto* g = index->expr->as<AstExprGlobal>();
        return g != nullptr && g->name == root;
    }

    // An assignment target: the stored-to name or field is no read, what it is made of is.
    void target(const AstExpr* e) {
        if (const auto* g = e->as<AstExprGlobal>()) {
            global(g->name);
            assigned.insert(g->name);
        } else if (const auto* index = e->as<AstExprIndexName>()) {
            expr(index->expr);
        } else if (const auto* index = e->as<AstExprIndexExpr>()) {
            expr(index->expr);
            expr(index->index);
        } else {
            expr(e);
        }
    }

    // `function a.b.c:m()` keeps its name chain as Lua syntax: nothing in it is rewritten.
    void function_name(const AstExpr* e) {
        while (const auto* index = e->as<AstExprIndexName>()) e = index->expr;
        if (const auto* g = e->as<AstExprGlobal>()) global(g->name);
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
            case StatKind::return_: {
                const auto& list = s->as<AstStatReturn>()->list;
                for (const AstExpr* e : list) expr(e);
                if (list.size() == 1)
                    if (const auto* call = list[0]->as<AstExprCall>(); call && !call->method)
                        returned.insert(call->func);
                break;
            }
            case StatKind::expr:
                expr(s->as<AstStatExpr>()->expr);
                break;
            case StatKind::local: {
                const auto* l = s->as<AstStatLocal>();
                for (const AstExpr* e : l->values) expr(e);
                for (std::size_t i = 0; i < l->vars.size() && i < l->values.size(); ++i) {
                    if (l->values[i]->kind == ExprKind::index_name)
                        declared.push_back({l->vars[i], l->values[i]});
                    // A last call or `...` gives the rest of the locals no declared value.
                    const bool many = i + 1 == l->values.size() && i + 1 < l->vars.size() &&
                                      (l->values[i]->kind == ExprKind::call ||
                                       l->values[i]->kind == ExprKind::varargs);
                    if (!many) declare(l->vars[i], l->values[i]);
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
            case StatKind::for_in:
                for (const AstExpr* e : s->as<AstStatForIn>()->values) expr(e);
                block(s->as<AstStatForIn>()->body);
                break;
            case StatKind::assign: {
                const auto* a = s->as<AstStatAssign>();
                for (const AstExpr* e : a->vars) target(e);
                for (const AstExpr* e : a->values) expr(e);
                break;
            }
            case StatKind::compound_assign:
                target(s->as<AstStatCompoundAssign>()->var);
                expr(s->as<AstStatCompoundAssign>()->value);
                break;
            case StatKind::function: {
                const auto* f = s->as<AstStatFunction>();
                if (const auto* g = f->name->as<AstExprGlobal>()) {
                    target(g);
                } else {
                    function_name(f->name);
                }
                function_body(f->func->body);
                break;
            }
            case StatKind::local_function:
                function_body(s->as<AstStatLocalFunction>()->func->body);
                break;
            default:
                break;  // break, continue, types
        }
    }

    // Calls that read otherwise than their parts: true when walked. Out of line, so that the
    // frame of `expr`, which deep nesting recurses through, stays small.
    [[gnu::noinline]] bool call(const AstExprCall* c) {
        // A method call's callee is written as `object:name`: only the object is a read.
        if (c->method) {
            expr(c->func->as<AstExprIndexName>()->expr);
            for (const AstExpr* arg : c->args) expr(arg);
            return true;
        }
        if (!body_yield_.empty() && library_field(c->func, "coroutine", "yield")) {
            global("coroutine");
            reads.push_back({c->func, "coroutine", body_yield_});
            for (const AstExpr* arg : c->args) expr(arg);
            return true;
        }
        // A builtin function's call runs the library's own function in Luau while the
        // environment is safe, whatever the name holds: it reads an import of its own.
        if (auto builtin = builtin_of(c->func); builtin && takes_fast_call(*builtin, *c)) {
            if (c->func->kind == ExprKind::global) {
                global(builtin->root);
            } else if (const auto* index = c->func->as<AstExprIndexName>();
                       index != nullptr && index->expr->kind == ExprKind::global) {
                global(builtin->root);
            }
            reads.push_back({c->func, builtin->root, builtin->field, true});
            for (const AstExpr* arg : c->args) expr(arg);
            return true;
        }
        // The body of a coroutine that the library makes: its own yields can leave no
        // metamethod's frame or helper's, as nothing but the coroutine calls it.
        const bool wraps = library_field(c->func, "coroutine", "wrap");
        if ((wraps || library_field(c->func, "coroutine", "create")) && !c->args.empty() &&
            c->args[0]->kind == ExprKind::function) {
            expr(c->func);
            function_body(c->args[0]->as<AstExprFunction>()->body,
                          wraps ? k_body_yield_wrap : k_body_yield_create);
            for (std::size_t i = 1; i < c->args.size(); ++i) expr(c->args[i]);
            return true;
        }
        return false;
    }

    void expr(const AstExpr* e) {
        switch (e->kind) {
            case ExprKind::global: {
                std::string_view name = e->as<AstExprGlobal>()->name;
                global(name);
                reads.push_back({e, name, {}});
                return;
            }
            case ExprKind::call:
                if (call(e->as<AstExprCall>())) return;
                break;
            case ExprKind::index_name:
                if (const auto* g = e->as<AstExprIndexName>()->expr->as<AstExprGlobal>()) {
                    global(g->name);
                    reads.push_back({e, g->name, e->as<AstExprIndexName>()->index});
                    return;
                }
                break;
            case ExprKind::function:
                function_body(e->as<AstExprFunction>()->body);
                return;
            default:
                break;
        }
        for_each_child(e, [this](const AstExpr* child) { expr(child); });
    }
};

}  // namespace

ImportPlan plan_imports(AstStatBlock* root, std::size_t most) {
    ImportPlan plan;
    if (most == 0) return plan;
    ImportWalker walker;
    walker.block(root);

    // Uses per import, in the order of their first use.
    using Key = std::tuple<std::string_view, std::string_view, bool>;
    // One-result library functions whose calls are returned come first: those returns are
    // written without the helper that takes every result (see Emitter::return_call).
    std::map<Key, std::size_t> index_of;
    std::vector<std::pair<Key, std::size_t>> counted;
    std::vector<bool> returned;
    // `debug.info(level, "f")` could hand a coroutine's body to a metamethod.
    if (walker.names_debug) {
        for (ImportWalker::Read& read : walker.reads)
            if (read.field == k_body_yield_wrap || read.field == k_body_yield_create)
                read.field = "yield";
    }
    for (const ImportWalker::Read& read : walker.reads) {
        if (!plain_global(read.root, read.field) || walker.assigned.contains(read.root)) continue;
        Key key{read.root, read.field, read.builtin_call};
        auto [it, added] = index_of.try_emplace(key, counted.size());
        if (added) {
            counted.push_back({key, 0});
            returned.push_back(false);
        }
        ++counted[it->second].second;
        if (walker.returned.contains(read.node) && one_result_library(read.root, read.field))
            returned[it->second] = true;
    }
    std::vector<std::size_t> order(counted.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (returned[a] != returned[b]) return static_cast<bool>(returned[a]);
        return counted[a].second > counted[b].second;
    });
    if (order.size() > most) order.resize(most);
    std::sort(order.begin(), order.end());

    std::map<Key, std::uint32_t> slot_of;
    for (std::size_t i : order) {
        const Key& key = counted[i].first;
        slot_of[key] = static_cast<std::uint32_t>(plan.imports.size());
        plan.imports.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key)});
    }
    for (const ImportWalker::Read& read : walker.reads) {
        auto found = slot_of.find(Key{read.root, read.field, read.builtin_call});
        if (found != slot_of.end()) plan.uses[read.node] = found->second;
    }
    for (auto [local, value] : walker.declared) {
        auto found = plan.uses.find(value);
        if (found != plan.uses.end() && !local->written &&
            library_root(plan.imports[found->second].root))
            plan.library_locals.emplace(local, found->second);
    }
    return plan;
}

std::optional<std::uint32_t> ImportPlan::library_slot(const AstExprCall& call) const {
    if (call.method) return std::nullopt;
    if (const auto* local = call.func->as<AstExprLocal>()) {
        auto found = library_locals.find(local->local);
        if (found == library_locals.end()) return std::nullopt;
        return found->second;
    }
    auto found = uses.find(call.func);
    if (found == uses.end()) return std::nullopt;
    const Import& import = imports[found->second];
    if (import.field.empty() || !library_root(import.root)) return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> ImportPlan::one_result_slot(const AstExprCall& call) const {
    if (call.method) return std::nullopt;
    auto found = uses.find(call.func);
    if (found == uses.end()) return std::nullopt;
    const Import& import = imports[found->second];
    if (!one_result_library(import.root, import.field)) return std::nullopt;
    return found->second;
}

bool ImportPlan::calls_library(const AstExprCall& call) const {
    return library_slot(call).has_value();
}

}  // namespace luau
