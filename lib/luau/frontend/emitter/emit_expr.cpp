// Emitter: expressions, functions and the output writer.
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

#include "lib/luau/frontend/ast_queries.h"
#include "lib/luau/frontend/emitter/emitter.h"

namespace luau {
namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_lua_keyword(std::string_view name) { return name == "goto"; }

// The name that for-in loops give their iterator function, so that LuaJIT's parser predicts
// `next` and makes ISNEXT: scripts' own locals of that name are renamed.
bool is_iterator_name(std::string_view name) { return name == "next"; }

// Names of the emitted code's own locals and upvalues start with "__luau".
bool is_reserved(std::string_view name) { return name.starts_with("__luau"); }

}  // namespace

std::string Emitter::lua_name(std::string_view name) {
    // The added prefix keeps renamed names apart from each other and from every other name.
    if (is_lua_keyword(name) || is_reserved(name) || is_iterator_name(name))
        return fmt::format("__luau_r{}", name);
    return std::string(name);
}

bool Emitter::global_in_env(std::string_view name) {
    return is_lua_keyword(name) || is_reserved(name);
}

void Emitter::at(Location location) {
    while (line_ < location.line) {
        out_ += '\n';
        ++line_;
    }
}

void Emitter::put(std::string_view text) {
    if (text.empty()) return;
    if (!out_.empty()) {
        char a = out_.back();
        char b = text.front();
        // Separate tokens that would otherwise merge: names and numbers, "- -" (a comment),
        // ". ." and "1 ..".
        if ((is_name_char(a) && is_name_char(b)) || (a == '-' && b == '-') ||
            (a == '.' && (b == '.' || is_digit(b))) || (is_digit(a) && b == '.') ||
            (a == '[' && (b == '[' || b == '=')))
            out_ += ' ';
    }
    out_ += text;
}

void Emitter::field(std::string_view name) {
    if (is_lua_keyword(name)) {
        put("[");
        string_constant(name);
        put("]");
        return;
    }
    put(".");
    put(name);
}

void Emitter::string_constant(std::string_view value) {
    std::string text;
    text.reserve(value.size() + 2);
    text += '"';
    for (std::size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                // Control bytes as three-digit escapes, so a following digit cannot join them.
                if (c < 0x20 || c == 0x7F)
                    text += fmt::format("\\{:03d}", c);
                else
                    text += static_cast<char>(c);
        }
    }
    text += '"';
    put(text);
}

void Emitter::number_constant(double value) {
    if (std::isinf(value)) {
        put(value > 0 ? "(1/0)" : "(-1/0)");
        return;
    }
    if (std::isnan(value)) {
        put("(0/0)");
        return;
    }
    put(fmt::format("{}", value));
}

void Emitter::integer_constant(std::int64_t value) {
    std::size_t slot = std::find(integers_.begin(), integers_.end(), value) - integers_.begin();
    if (slot == integers_.size()) integers_.push_back(value);
    put(fmt::format("__luau_K[{}]", slot + 1));
}

bool Emitter::known_truthy(const AstExpr* e) {
    switch (e->kind) {
        case ExprKind::integer:
        case ExprKind::number:
        case ExprKind::string:
        case ExprKind::function:
        case ExprKind::table:
        case ExprKind::interp_string:
            return true;
        case ExprKind::boolean:
            return e->as<AstExprBool>()->value;
        case ExprKind::group:
            return known_truthy(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return known_truthy(e->as<AstExprTypeAssertion>()->expr);
        case ExprKind::binary: {
            const AstExprBinary* b = e->as<AstExprBinary>();
            if (b->op == BinaryOp::or_) return known_truthy(b->right);
            if (b->op == BinaryOp::and_) return known_truthy(b->left) && known_truthy(b->right);
            return false;
        }
        case ExprKind::if_else: {
            const AstExprIfElse* i = e->as<AstExprIfElse>();
            return known_truthy(i->true_expr) && known_truthy(i->false_expr);
        }
        default:
            return false;
    }
}

bool Emitter::is_plain_value(const AstExpr* e) {
    switch (e->kind) {
        case ExprKind::nil:
        case ExprKind::boolean:
        case ExprKind::number:
        case ExprKind::string:
        case ExprKind::local:
            return true;
        case ExprKind::group:
            return is_plain_value(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return is_plain_value(e->as<AstExprTypeAssertion>()->expr);
        default:
            return false;
    }
}

bool Emitter::starts_with_paren(const AstExpr* e) const {
    for (;;) {
        if (imports_.uses.contains(e)) return true;
        switch (e->kind) {
            case ExprKind::group:
                return true;
            case ExprKind::local:
                // A folded constant is written in parentheses.
                return constants_.contains(e->as<AstExprLocal>()->local);
            case ExprKind::type_assertion: {
                const AstExpr* inner = e->as<AstExprTypeAssertion>()->expr;
                if (inner->kind == ExprKind::call || inner->kind == ExprKind::varargs) return true;
                e = inner;
                break;
            }
            case ExprKind::call:
                e = e->as<AstExprCall>()->func;
                break;
            case ExprKind::index_name:
                e = e->as<AstExprIndexName>()->expr;
                break;
            case ExprKind::index_expr:
                e = e->as<AstExprIndexExpr>()->expr;
                break;
            default:
                return false;
        }
    }
}

void Emitter::expr_list(std::span<AstExpr*> list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) put(",");
        expr(list[i]);
    }
}

void Emitter::single(AstExpr* e) {
    if (e->kind == ExprKind::call || e->kind == ExprKind::varargs) {
        at(e->location);
        put("(");
        expr(e);
        put(")");
        return;
    }
    expr(e);
}

bool Emitter::too_deep(Location location) {
    if (error_) return true;
    if (!stack_.exhausted()) return false;
    error_ =
        ParseError{location,
                   "Exceeded allowed recursion depth; simplify your expression to make the code "
                   "compile"};
    return true;
}

void Emitter::expr(AstExpr* e) {
    if (too_deep(e->location)) return;
    at(e->location);
    if (!replaced_.empty()) {
        if (auto found = replaced_.find(e); found != replaced_.end()) {
            put(found->second);
            return;
        }
    }
    ++depth_;
    switch (e->kind) {
        case ExprKind::nil:
            put("nil");
            break;
        case ExprKind::boolean:
            put(e->as<AstExprBool>()->value ? "true" : "false");
            break;
        case ExprKind::number:
            number_constant(e->as<AstExprNumber>()->value);
            break;
        case ExprKind::integer:
            integer_constant(e->as<AstExprInteger>()->value);
            break;
        case ExprKind::string:
            string_constant(e->as<AstExprString>()->value);
            break;
        case ExprKind::varargs:
            put("...");
            break;
        case ExprKind::local: {
            const AstLocal* local = e->as<AstExprLocal>()->local;
            if (auto found = imports_.uses.find(e); found != imports_.uses.end()) {
                import_use(e, found->second);
                break;
            }
            if (auto found = constants_.find(local); found != constants_.end()) {
                put("(");
                expr(const_cast<AstExpr*>(found->second));
                put(")");
                break;
            }
            local_name(local);
            break;
        }
        case ExprKind::global: {
            std::string_view name = e->as<AstExprGlobal>()->name;
            if (auto found = imports_.uses.find(e); found != imports_.uses.end()) {
                import_use(e, found->second);
                break;
            }
            if (global_in_env(name) || (iterator_loops_ > 0 && is_iterator_name(name))) {
                // A global that Lua cannot name directly is a field of the function's globals.
                put("__luau.genv()[");
                string_constant(name);
                put("]");
                break;
            }
            put(std::string(name));
            break;
        }
        case ExprKind::group: {
            // ((x)) is (x): one pair keeps one value, and each further pair costs LuaJIT's
            // parser a level.
            AstExpr* inner = e->as<AstExprGroup>()->expr;
            while (inner->kind == ExprKind::group && !replaced_.contains(inner))
                inner = inner->as<AstExprGroup>()->expr;
            put("(");
            expr(inner);
            put(")");
            break;
        }
        case ExprKind::call:
            call(e->as<AstExprCall>());
            break;
        case ExprKind::index_name: {
            AstExprIndexName* index = e->as<AstExprIndexName>();
            if (auto found = imports_.uses.find(e); found != imports_.uses.end()) {
                import_use(e, found->second);
                break;
            }
            expr(index->expr);
            at(index->index_location);
            field(index->index);
            break;
        }
        case ExprKind::index_expr: {
            AstExprIndexExpr* index = e->as<AstExprIndexExpr>();
            bool store = store_target_ == e;
            store_target_ = nullptr;
            expr(index->expr);
            put("[");
            table_key(index->index, store);
            put("]");
            break;
        }
        case ExprKind::function:
            function_value(e->as<AstExprFunction>());
            break;
        case ExprKind::table:
            table(e->as<AstExprTable>());
            break;
        case ExprKind::unary: {
            AstExprUnary* unary = e->as<AstExprUnary>();
            if (auto* integer = unary->expr->as<AstExprInteger>();
                integer && unary->op == UnaryOp::minus) {
                // `-1000i` is a constant (integers have no unary minus of their own).
                integer_constant(
                    static_cast<std::int64_t>(~static_cast<std::uint64_t>(integer->value) + 1));
                break;
            }
            if (unary->op == UnaryOp::len && inline_length(unary->expr)) {
                // A value without a metatable is a plain table (the basic types all have one),
                // whose length LuaJIT's `#` gives; anything else goes to the helper.
                put("(__luau_gm(");
                expr(unary->expr);
                put(")==nil and#");
                expr(unary->expr);
                put("or __luau.len(");
                expr(unary->expr);
                put("))");
                break;
            }
            if (unary->op == UnaryOp::len && !known_text(unary->expr)) {
                // Lua's `#` ignores __len on tables (and read-only tables keep their contents
                // elsewhere); the helper measures as Luau does.
                put("(__luau.len(");
                expr(unary->expr);
                put("))");
                break;
            }
            if (unary->op == UnaryOp::minus && text_guard(unary->expr) != TextGuard::none) {
                // Negation reads a text operand as a number, as arithmetic does.
                TextOperand operand{text_guard(unary->expr), unary->expr,
                                    [&] { expr(unary->expr); }};
                text_step(nullptr, "-", operand, false);
                break;
            }
            put(unary->op == UnaryOp::not_ ? "not" : unary->op == UnaryOp::minus ? "-" : "#");
            expr(unary->expr);
            break;
        }
        case ExprKind::binary:
            binary(e->as<AstExprBinary>());
            break;
        case ExprKind::type_assertion:
            single(e->as<AstExprTypeAssertion>()->expr);
            break;
        case ExprKind::if_else:
            if_else(e->as<AstExprIfElse>());
            break;
        case ExprKind::interp_string:
            interp(e->as<AstExprInterpString>());
            break;
        case ExprKind::error:
            put("nil");
            break;
    }
    --depth_;
}

bool Emitter::plain_key(const AstExpr* key) const { return never_object(key) || plain_number(key); }

bool Emitter::plain_number(const AstExpr* e) const {
    // Asked of every operand of every step, and by the depth costs of every part of a
    // statement: each answer is kept until a local's kind changes, so that deep expressions
    // are walked once, not once per level above them.
    if (auto known = plain_numbers_.find(e); known != plain_numbers_.end()) return known->second;
    const bool plain = plain_number_of(e);
    plain_numbers_.emplace(e, plain);
    return plain;
}

bool Emitter::plain_number_of(const AstExpr* e) const {
    switch (e->kind) {
        case ExprKind::number:
            return true;
        case ExprKind::local: {
            const AstLocal* local = e->as<AstExprLocal>()->local;
            if (auto found = constants_.find(local); found != constants_.end())
                return found->second->kind == ExprKind::number;
            return number_locals_.contains(local) && !local->written;
        }
        case ExprKind::group:
            return plain_number(e->as<AstExprGroup>()->expr);
        case ExprKind::unary: {
            // A length is a number (__len must give one).
            const auto* u = e->as<AstExprUnary>();
            return u->op == UnaryOp::len || (u->op == UnaryOp::minus && plain_number(u->expr));
        }
        case ExprKind::binary: {
            const auto* b = e->as<AstExprBinary>();
            return is_arithmetic(b->op) && plain_number(b->left) && plain_number(b->right);
        }
        default:
            return false;
    }
}

void Emitter::table_key(AstExpr* key, bool store) {
    if (plain_key(key)) {
        expr(key);
        return;
    }
    if (!store && key->kind == ExprKind::local &&
        canonical_keys_.contains(key->as<AstExprLocal>()->local)) {
        expr(key);
        return;
    }
    if (key->kind == ExprKind::local && !constants_.contains(key->as<AstExprLocal>()->local)) {
        // Only a vector goes to the function: no call on the way for other keys, even in the
        // interpreter, which runs LuaJIT's type as a fast function.
        put("(__luau_ty(");
        expr(key);
        put(")==\"cdata\"and __luau_vk(");
        expr(key);
        put(store ? ",2)or" : ")or");
        expr(key);
        put(")");
        return;
    }
    put("__luau_vk(");
    single(key);
    put(store ? ",2)" : ")");
}

void Emitter::import_use(const AstExpr* read, std::uint32_t slot) {
    // Names and fields are plain Lua names here (see plan_imports), so the fallback reads
    // exactly as the lookup it replaces, and so do its errors; `next`, which a for-in loop's
    // iterator may hide, is read from the globals table.
    put(fmt::format("(__luau_i{} or", slot + 1));
    if (const auto* local = read->as<AstExprLocal>()) {
        // A builtin call through a local: the local is the fallback.
        local_name(local->local);
    } else if (const auto* index = read->as<AstExprIndexName>()) {
        if (const auto* object = index->expr->as<AstExprLocal>()) {
            local_name(object->local);
        } else {
            put(index->expr->as<AstExprGlobal>()->name);
        }
        at(index->index_location);
        field(index->index);
    } else if (std::string_view name = read->as<AstExprGlobal>()->name; is_iterator_name(name)) {
        put(" __luau.genv()[");
        string_constant(name);
        put("]");
    } else {
        put(read->as<AstExprGlobal>()->name);
    }
    put(")");
}

namespace {

// The bit32 functions written inline, with their LuaJIT operation and argument counts; shifts
// and rotations take a whole constant count of 0 to 31 as their second argument, extract a
// constant field and width (1 by default) that lie inside the 32 bits, written as a shift and a
// mask.
struct BitFunction {
    std::string_view name;
    std::string_view operation;
    std::size_t fewest;
    std::size_t most;
    bool counted;
};

constexpr BitFunction k_bit_functions[] = {
    {"band", "band", 2, 3, false},      {"bor", "bor", 2, 3, false},
    {"bxor", "bxor", 2, 3, false},      {"bnot", "bnot", 1, 1, false},
    {"lshift", "lshift", 2, 2, true},   {"rshift", "rshift", 2, 2, true},
    {"arshift", "arshift", 2, 2, true}, {"lrotate", "rol", 2, 2, true},
    {"rrotate", "ror", 2, 2, true},     {"extract", "extract", 2, 3, true},
};

// The field and width of an extract call, when both are constants inside the 32 bits.
std::optional<std::pair<int, int>> extract_field(const AstExprCall* c);

const BitFunction* bit_function(std::string_view name) {
    for (const BitFunction& f : k_bit_functions)
        if (f.name == name) return &f;
    return nullptr;
}

const AstExpr* unwrapped(const AstExpr* e) {
    for (;;) {
        if (const auto* g = e->as<AstExprGroup>()) {
            e = g->expr;
        } else if (const auto* t = e->as<AstExprTypeAssertion>()) {
            e = t->expr;
        } else {
            return e;
        }
    }
}

// A number constant (a sign in front included) or nullopt.
std::optional<double> number_value(const AstExpr* e) {
    e = unwrapped(e);
    double sign = 1;
    if (const auto* unary = e->as<AstExprUnary>(); unary && unary->op == UnaryOp::minus) {
        sign = -1;
        e = unwrapped(unary->expr);
    }
    const auto* number = e->as<AstExprNumber>();
    if (!number) return std::nullopt;
    return sign * number->value;
}

bool whole_within_2_51(double value) {
    return value == std::floor(value) && std::fabs(value) < 2251799813685248.0;
}

std::optional<std::pair<int, int>> extract_field(const AstExprCall* c) {
    auto field = number_value(c->args[1]);
    std::optional<double> width = c->args.size() > 2 ? number_value(c->args[2]) : 1.0;
    if (!field || !width || *field != std::floor(*field) || *width != std::floor(*width) ||
        *field < 0 || *width < 1 || *field + *width > 32)
        return std::nullopt;
    return std::pair{static_cast<int>(*field), static_cast<int>(*width)};
}

}  // namespace

bool Emitter::bit_tree(const AstExprCall* c, std::uint32_t line, BitTree& tree) const {
    if (c->location.line != line || c->func->location.line != line) return false;
    // Parts computed ahead of their statement are written as their locals.
    if (!replaced_.empty() &&
        (replaced_.contains(c) || std::any_of(c->args.begin(), c->args.end(),
                                              [&](AstExpr* a) { return replaced_.contains(a); })))
        return false;
    auto slot = imports_.library_slot(*c);
    if (!slot || imports_.imports[*slot].root != "bit32") return false;
    const BitFunction* f = bit_function(imports_.imports[*slot].field);
    if (!f || c->args.size() < f->fewest || c->args.size() > f->most) return false;
    bool extract = f->operation == "extract";
    if (extract && !extract_field(c)) return false;
    tree.calls.push_back(c);
    for (std::size_t i = 0; i < c->args.size(); ++i) {
        const AstExpr* arg = unwrapped(c->args[i]);
        if (arg->location.line != line) return false;
        if (extract && i > 0) continue;
        if (f->counted && i == 1) {
            auto count = number_value(arg);
            if (!count || *count != std::floor(*count) || *count < 0 || *count > 31) return false;
            continue;
        }
        if (const auto* inner = arg->as<AstExprCall>()) {
            if (!bit_tree(inner, line, tree)) return false;
            continue;
        }
        if (auto value = number_value(arg)) {
            if (!whole_within_2_51(*value)) return false;
            continue;
        }
        const auto* local = arg->as<AstExprLocal>();
        if (!local || box_slot(local->local)) return false;
        if (auto folded = constants_.find(local->local); folded != constants_.end()) {
            auto value = number_value(folded->second);
            if (!value || !whole_within_2_51(*value)) return false;
            continue;
        }
        if (std::find(tree.leaves.begin(), tree.leaves.end(), local->local) == tree.leaves.end())
            tree.leaves.push_back(local->local);
    }
    return true;
}

void Emitter::inline_bits(AstExprCall* c, const BitTree& tree) {
    put("((");
    // The functions the calls name must be the state's own (they are loop invariants, which
    // the compiler checks once), and the locals whole numbers within 2^51.
    std::vector<const AstLocal*> seen_locals;
    std::vector<std::uint32_t> seen_imports;
    bool first = true;
    auto conjunct = [&] {
        if (!first) put("and");
        first = false;
    };
    auto first_time = [](auto& seen, auto key) {
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return false;
        seen.push_back(key);
        return true;
    };
    for (const AstExprCall* call : tree.calls) {
        std::uint32_t slot = *imports_.library_slot(*call);
        const auto* local = call->func->as<AstExprLocal>();
        if (local ? !first_time(seen_locals, local->local) : !first_time(seen_imports, slot))
            continue;
        conjunct();
        if (local) {
            local_name(local->local);
        } else {
            put(fmt::format("__luau_i{}", slot + 1));
        }
        put(fmt::format("==__luau.u32.{}", imports_.imports[slot].field));
    }
    for (const AstLocal* leaf : tree.leaves) {
        conjunct();
        put("__luau.u32.int(");
        local_name(leaf);
        put(")");
    }
    put(")and(");
    bit_operation(c);
    put(")%4294967296 or");
    bool outer = calls_as_written_;
    calls_as_written_ = true;
    call(c);
    calls_as_written_ = outer;
    put(")");
}

void Emitter::bit_operation(const AstExpr* e) {
    e = unwrapped(e);
    const auto* c = e->as<AstExprCall>();
    if (!c) {
        expr(const_cast<AstExpr*>(e));
        return;
    }
    const BitFunction* f = bit_function(imports_.imports[*imports_.library_slot(*c)].field);
    if (f->operation == "extract") {
        auto [field, width] = *extract_field(c);
        put("__luau.u32.bit_band(__luau.u32.bit_rshift(");
        bit_operation(c->args[0]);
        put(fmt::format(",{}),{})", field, (std::uint64_t{1} << width) - 1));
        return;
    }
    put(fmt::format("__luau.u32.bit_{}(", f->operation));
    for (std::size_t i = 0; i < c->args.size(); ++i) {
        if (i) put(",");
        bit_operation(c->args[i]);
    }
    put(")");
}

void Emitter::call(AstExprCall* c) {
    bool statement = std::exchange(statement_call_, false);
    if (!calls_as_written_ && !statement) {
        BitTree tree;
        if (bit_tree(c, c->location.line, tree)) {
            inline_bits(c, tree);
            return;
        }
    }
    if (c->method && !replaced_.empty() && replaced_.contains(c->func)) {
        // Object and method were captured ahead of the statement (emit_depth.cpp).
        expr(c->func);
        put("(");
        expr(c->func->as<AstExprIndexName>()->expr);
        for (AstExpr* arg : c->args) {
            put(",");
            expr(arg);
        }
        put(")");
        return;
    }
    if (c->method) {
        AstExprIndexName* method = c->func->as<AstExprIndexName>();
        if (is_lua_keyword(method->index)) {
            // obj:goto(...) has no Lua spelling; the helper evaluates obj once.
            put("__luau.callmethod(");
            expr(method->expr);
            put(",");
            string_constant(method->index);
            for (AstExpr* arg : c->args) {
                put(",");
                expr(arg);
            }
            put(")");
            return;
        }
        expr(method->expr);
        at(method->index_location);
        put(":");
        put(method->index);
    } else {
        expr(c->func);
    }
    // '(' stays on the line where the callee ends: Lua reads a '(' on a new line as ambiguous.
    put("(");
    expr_list(c->args);
    put(")");
}

void Emitter::function(AstExprFunction* func, std::string_view) {
    put("function");
    function_rest(func);
}

void Emitter::function_value(AstExprFunction* func, std::string_view name) {
    auto shared = shared_functions_.find(func);
    if (shared == shared_functions_.end()) {
        put("function");
        function_rest(func, false, name);
        return;
    }
    // The function made at the first evaluation is the value of every later one (the helper
    // keeps it unless some function's environment has moved). Slots go by first writing.
    if (shared->second == 0) shared->second = ++shared_slots_;
    put(fmt::format("(__luau_fc[{0}]or __luau.share(__luau_fc,{0},function", shared->second));
    function_rest(func, false, name);
    put("))");
}

void Emitter::function_rest(AstExprFunction* func, bool explicit_self, std::string_view name) {
    std::size_t span = functions_.size();
    functions_.push_back({line_, 0, std::string(name)});
    put("(");
    if (explicit_self) put(func->args.empty() && !func->vararg ? "self" : "self,");
    for (std::size_t i = 0; i < func->args.size(); ++i) {
        if (i) put(",");
        at(func->args[i]->location);
        put(lua_name(func->args[i]->name));
    }
    if (func->vararg) {
        if (!func->args.empty()) put(",");
        put("...");
    }
    put(")");
    // A function that calls nothing (or only library functions) cannot run long without a loop,
    // and loops check: it counts no check, but meets a spent budget at its entry.
    if (makes_script_call(func->body)) {
        budget_check();
    } else {
        stop_test(true);
    }
    // The level's local needs room among LuaJIT's 200 (a function that holds nearly as many
    // goes uncounted, as a metamethod LuaJIT's stack bounds), and the runtime looks for it
    // among a frame's first 32 locals: a function of more than 30 parameters goes uncounted too.
    constexpr std::size_t most_locals_for_level = 180;
    constexpr std::size_t most_parameters_for_level = 30;
    const std::size_t parameters = func->args.size() + (explicit_self ? 1 : 0);
    const bool counted = counted_metamethods_.contains(func) &&
                         parameters <= most_parameters_for_level &&
                         count_locals(func->body) + func->args.size() < most_locals_for_level;
    if (counted) put("local __luau_d=__luau.enter()");
    counted_functions_.push_back(counted);
    vararg_functions_.push_back(func->vararg);
    std::vector<Loop> outer_loops = std::move(loops_);
    loops_.clear();
    std::vector<AstLocal*> params;
    if (func->self) params.push_back(func->self);
    params.insert(params.end(), func->args.begin(), func->args.end());
    active_locals_.push_back(0);
    round_counters_.push_back(open_round_counter(func->body, params.size()));
    // A function that makes no script call cannot catch an error between its entry test and
    // its loops: the entry test covers them.
    batched_loops_.push_back(makes_script_call(func->body) ? 0 : 1);
    block(func->body, false, params);
    batched_loops_.pop_back();
    round_counters_.pop_back();
    active_locals_.pop_back();
    loops_ = std::move(outer_loops);
    vararg_functions_.pop_back();
    counted_functions_.pop_back();
    if (counted && (func->body->body.empty() || func->body->body.back()->kind != StatKind::return_))
        put("__luau.leave(__luau_d)");
    at(func->end);
    put("end");
    functions_[span].end_line = line_;
}

bool Emitter::nil_constant(const AstExpr* e) const {
    while (const auto* group = e->as<AstExprGroup>()) e = group->expr;
    if (const auto* local = e->as<AstExprLocal>()) {
        auto found = constants_.find(local->local);
        return found != constants_.end() && nil_constant(found->second);
    }
    return e->kind == ExprKind::nil;
}

bool Emitter::never_nil(const AstExpr* e) const {
    switch (e->kind) {
        case ExprKind::boolean:
        case ExprKind::number:
        case ExprKind::integer:
        case ExprKind::string:
        case ExprKind::table:
        case ExprKind::function:
        case ExprKind::interp_string:
            return true;
        case ExprKind::group:
            return never_nil(e->as<AstExprGroup>()->expr);
        case ExprKind::local: {
            auto found = constants_.find(e->as<AstExprLocal>()->local);
            return found != constants_.end() ? never_nil(found->second) : plain_number(e);
        }
        default:
            return plain_number(e);
    }
}

Emitter::TableLength Emitter::table_length(const AstExprTable* t) const {
    if (t->items.empty()) return {};
    TableLength form;
    bool holes = false;
    const AstExpr* last_positional = nullptr;
    for (const AstTableItem& item : t->items) {
        if (item.kind != TableItemKind::list) continue;
        ++form.positional;
        last_positional = item.value;
        if (nil_constant(item.value)) holes = true;
    }
    // With at most three positional values LuaJIT's search of the array part finds the same
    // border as Luau's whatever values are nil; past that a nil last value may part them.
    constexpr std::size_t searches_agree = 3;
    if (form.positional > searches_agree && !never_nil(last_positional)) holes = true;
    const AstTableItem& last = t->items.back();
    if (last.kind == TableItemKind::list && last.key == nullptr &&
        last.value->kind == ExprKind::varargs) {
        form.kind = TableLength::Kind::varargs;
        --form.positional;
    } else if (last.kind == TableItemKind::list && last.key == nullptr &&
               last.value->kind == ExprKind::call) {
        form.kind = TableLength::Kind::call;
        --form.positional;
    } else if (holes) {
        form.kind = TableLength::Kind::holes;
    }
    return form;
}

void Emitter::table(AstExprTable* t) {
    // Luau's `#` of a constructor's table is its count of positional values (or the border its
    // search finds when the last is nil) until the table changes: where LuaJIT's may differ
    // (nil constants among them, or a last item of several values) the helpers measure it.
    // `[1] = a, [2] = b` that Luau puts into the array part are written as positional values
    // (each one value), which LuaJIT puts there too: `#` then follows as for `{a, b}`. They are
    // list items, with their key kept as the mark of one value, only while this table is written.
    const std::vector<std::size_t> array_keyed = array_keyed_items(t);
    for (std::size_t i : array_keyed) t->items[i].kind = TableItemKind::list;
    TableLength length = table_length(t);
    std::span<AstTableItem> items = t->items;
    switch (length.kind) {
        case TableLength::Kind::as_written:
            break;
        case TableLength::Kind::holes:
            put("__luau.fixholes(");
            break;
        case TableLength::Kind::varargs:
            // A last `...` stays in the table and gives the helper its count.
            put("__luau.fixlen(");
            break;
        case TableLength::Kind::call:
            put("__luau.packlast(");
            items = items.first(items.size() - 1);
            break;
    }
    // The table of the other items keeps a slot in its array part for a call's one value.
    table_items(t, items, length.kind == TableLength::Kind::call);
    switch (length.kind) {
        case TableLength::Kind::as_written:
            break;
        case TableLength::Kind::holes:
            put(fmt::format(",{})", length.positional));
            break;
        case TableLength::Kind::varargs:
            put(fmt::format(",{},...)", length.positional));
            break;
        case TableLength::Kind::call:
            put(fmt::format(",{},", length.positional));
            expr(t->items.back().value);
            put(")");
            break;
    }
    for (std::size_t i : array_keyed) t->items[i].kind = TableItemKind::general;
}

std::vector<std::size_t> Emitter::array_keyed_items(const AstExprTable* t) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        const AstTableItem& item = t->items[i];
        if (item.kind == TableItemKind::list) return {};
        if (item.kind != TableItemKind::general) continue;
        std::optional<double> key = constant_number(item.key);
        if (!key || *key != static_cast<double>(found.size() + 1)) return {};
        found.push_back(i);
    }
    return found;
}

std::optional<double> Emitter::constant_number(const AstExpr* e) const {
    std::optional<FoldedConstant> value = constant_value(e);
    if (!value || value->type != FoldedConstant::Type::number) return std::nullopt;
    return value->number;
}

std::optional<Emitter::FoldedConstant> Emitter::constant_value(const AstExpr* e) const {
    using Type = FoldedConstant::Type;
    // Luau's compiler folds concatenations of at most this many bytes.
    constexpr std::size_t fold_text_limit = 4096;
    auto number = [](double x) { return FoldedConstant{Type::number, false, x, {}}; };
    auto boolean = [](bool b) { return FoldedConstant{Type::boolean, b, 0, {}}; };
    // The text that a join takes of a folded value: a string's own, a whole number's digits (the
    // same in every number text below 1e15; other numbers are not folded into texts here).
    auto text_of = [](const FoldedConstant& value) -> std::optional<std::string> {
        if (value.type == Type::string) return value.text;
        if (value.type != Type::number) return std::nullopt;
        double x = value.number;
        if (x != std::floor(x) || std::fabs(x) >= 1e15 || (x == 0 && std::signbit(x)))
            return std::nullopt;
        return fmt::format("{}", static_cast<long long>(x));
    };
    switch (e->kind) {
        case ExprKind::nil:
            return FoldedConstant{};
        case ExprKind::boolean:
            return boolean(e->as<AstExprBool>()->value);
        case ExprKind::number:
            return number(e->as<AstExprNumber>()->value);
        case ExprKind::string:
            return FoldedConstant{Type::string, false, 0,
                                  std::string(e->as<AstExprString>()->value)};
        case ExprKind::group:
            return constant_value(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return constant_value(e->as<AstExprTypeAssertion>()->expr);
        case ExprKind::local: {
            auto found = constants_.find(e->as<AstExprLocal>()->local);
            if (found == constants_.end()) return std::nullopt;
            return constant_value(found->second);
        }
        case ExprKind::if_else: {
            const AstExprIfElse* i = e->as<AstExprIfElse>();
            std::optional<FoldedConstant> condition = constant_value(i->condition);
            if (!condition) return std::nullopt;
            return constant_value(condition->truthy() ? i->true_expr : i->false_expr);
        }
        case ExprKind::interp_string: {
            const AstExprInterpString* s = e->as<AstExprInterpString>();
            std::string text;
            for (std::size_t i = 0; i < s->strings.size(); ++i) {
                text += s->strings[i];
                if (i >= s->exprs.size()) continue;
                std::optional<FoldedConstant> part = constant_value(s->exprs[i]);
                std::optional<std::string> part_text = part ? text_of(*part) : std::nullopt;
                if (!part_text) return std::nullopt;
                text += *part_text;
            }
            if (text.size() > fold_text_limit) return std::nullopt;
            return FoldedConstant{Type::string, false, 0, std::move(text)};
        }
        case ExprKind::unary: {
            const AstExprUnary* u = e->as<AstExprUnary>();
            std::optional<FoldedConstant> operand = constant_value(u->expr);
            if (!operand) return std::nullopt;
            if (u->op == UnaryOp::not_) return boolean(!operand->truthy());
            if (u->op == UnaryOp::minus && operand->type == Type::number)
                return number(-operand->number);
            if (u->op == UnaryOp::len && operand->type == Type::string)
                return number(static_cast<double>(operand->text.size()));
            return std::nullopt;
        }
        case ExprKind::binary: {
            const AstExprBinary* b = e->as<AstExprBinary>();
            std::optional<FoldedConstant> left = constant_value(b->left);
            if (!left) return std::nullopt;
            // `and` and `or` fold on their left operand alone (to the right one's value, which
            // may still be unknown).
            if (b->op == BinaryOp::and_) {
                if (!left->truthy()) return left;
                return constant_value(b->right);
            }
            if (b->op == BinaryOp::or_) {
                if (left->truthy()) return left;
                return constant_value(b->right);
            }
            std::optional<FoldedConstant> right = constant_value(b->right);
            if (!right) return std::nullopt;
            if (b->op == BinaryOp::equal || b->op == BinaryOp::not_equal) {
                bool same = left->type == right->type && left->boolean == right->boolean &&
                            left->text == right->text &&
                            (left->type != Type::number || left->number == right->number);
                return boolean(same == (b->op == BinaryOp::equal));
            }
            if (b->op == BinaryOp::concat) {
                std::optional<std::string> left_text = text_of(*left);
                std::optional<std::string> right_text = text_of(*right);
                if (!left_text || !right_text ||
                    left_text->size() + right_text->size() > fold_text_limit)
                    return std::nullopt;
                return FoldedConstant{Type::string, false, 0, *left_text + *right_text};
            }
            // Numbers order by value, texts by their bytes (as the runtime's comparison does).
            auto order = [&](const auto& x, const auto& y) -> std::optional<FoldedConstant> {
                switch (b->op) {
                    case BinaryOp::less:
                        return boolean(x < y);
                    case BinaryOp::less_equal:
                        return boolean(x <= y);
                    case BinaryOp::greater:
                        return boolean(x > y);
                    case BinaryOp::greater_equal:
                        return boolean(x >= y);
                    default:
                        return std::nullopt;
                }
            };
            if (left->type == Type::string && right->type == Type::string)
                return order(left->text, right->text);
            if (left->type != Type::number || right->type != Type::number) return std::nullopt;
            double x = left->number, y = right->number;
            if (std::optional<FoldedConstant> ordered = order(x, y)) return ordered;
            switch (b->op) {
                case BinaryOp::add:
                    return number(x + y);
                case BinaryOp::sub:
                    return number(x - y);
                case BinaryOp::mul:
                    return number(x * y);
                case BinaryOp::div:
                    return number(x / y);
                case BinaryOp::floor_div:
                    return number(std::floor(x / y));
                case BinaryOp::mod:
                    return number(x - std::floor(x / y) * y);
                case BinaryOp::pow:
                    return number(std::pow(x, y));
                default:
                    return std::nullopt;
            }
        }
        default:
            return std::nullopt;
    }
}

void Emitter::table_items(AstExprTable* t, std::span<AstTableItem> items, bool spare_slot) {
    // LuaJIT puts constant fields into the table's template before any other field is stored,
    // so with a name given twice a later constant would lose to an earlier computed value.
    // Every value of a repeated name is stored in program order instead.
    std::unordered_map<std::string_view, int> uses;
    for (const AstTableItem& item : items)
        if (item.kind == TableItemKind::record) ++uses[item.name];
    // Luau's constructor makes the array part exactly as long as its positional values, so
    // that `#` finds the last of them after a store of nil before it, and a table with no
    // named fields has no free hash slot (its first new key makes the table again). LuaJIT's
    // parser puts constant values into a template that grows by powers of two as they go in
    // (and keeps free hash slots where nil constants went): constant positional values are
    // then written as values it cannot fold, so that the table is made at its exact size.
    const bool unfold = template_oversizes(items, spare_slot);
    put("{");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AstTableItem& item = items[i];
        if (item.kind == TableItemKind::record && uses[item.name] > 1) {
            if (i) put(",");
            at(item.key_location);
            put("[");
            string_constant(item.name);
            put("]=__luau.all(");
            record_value(item);
            put(")");
            continue;
        }
        if (i) put(",");
        switch (item.kind) {
            case TableItemKind::list:
                if (item.key != nullptr && (item.value->kind == ExprKind::call ||
                                            item.value->kind == ExprKind::varargs)) {
                    // `[n] = f()` stores one value.
                    put("(");
                    expr(item.value);
                    put(")");
                } else if (unfold && constant_kind(item.value)) {
                    put("(__luau_gm and");
                    expr(item.value);
                    put(")");
                } else {
                    expr(item.value);
                }
                break;
            case TableItemKind::record:
                at(item.key_location);
                if (is_lua_keyword(item.name)) {
                    put("[");
                    string_constant(item.name);
                    put("]");
                } else {
                    put(item.name);
                }
                put("=");
                record_value(item);
                break;
            case TableItemKind::general:
                at(item.key_location);
                put("[");
                table_key(item.key, true);
                put("]");
                put("=");
                expr(item.value);
                break;
        }
    }
    if (spare_slot) put(items.empty() ? "nil" : ",nil");
    at(t->end);
    put("}");
}

bool Emitter::template_oversizes(std::span<const AstTableItem> items, bool spare_slot) const {
    // A run of constants that are no nil fills the template's array part by powers of two,
    // which is exact for up to two of them or a power of two of them; a nil constant past the
    // first leaves free hash slots behind.
    std::size_t positional = spare_slot ? 1 : 0;
    bool any_constant = false, any_nil = spare_slot, all_values = !spare_slot;
    for (const AstTableItem& item : items) {
        if (item.kind != TableItemKind::list) continue;
        ++positional;
        auto kind = constant_kind(item.value);
        any_constant = any_constant || kind.has_value();
        any_nil = any_nil || kind == ConstantKind::nil;
        all_values = all_values && kind.has_value() && *kind != ConstantKind::nil;
    }
    constexpr std::size_t first_array_part = 2;
    if (!any_constant || positional < first_array_part) return false;
    if (any_nil) return true;
    return positional > first_array_part && !(all_values && std::has_single_bit(positional));
}

void Emitter::record_value(const AstTableItem& item) {
    // A function given as a named field goes by the field's name, as Luau names it.
    if (auto* func = item.value->as<AstExprFunction>()) {
        at(func->location);
        function_value(func, item.name);
        return;
    }
    expr(item.value);
}

void Emitter::binary(AstExprBinary* b) {
    if (b->op == BinaryOp::floor_div) {
        // Parenthesized so that `return a // b` is no tail call: errors keep their line.
        put("(__luau.idiv(");
        expr(b->left);
        put(",");
        expr(b->right);
        put("))");
        return;
    }
    if (b->op == BinaryOp::concat) {
        concat(b);
        return;
    }
    if ((b->op == BinaryOp::equal || b->op == BinaryOp::not_equal) && !never_object(b->left) &&
        !never_object(b->right)) {
        // Luau asks __eq also when both sides are the same table or userdata; LuaJIT's `==`
        // answers true at once. Comparisons with a value that cannot be one stay as they are.
        put(b->op == BinaryOp::equal ? "(__luau.eq(" : "(not __luau.eq(");
        expr(b->left);
        put(",");
        expr(b->right);
        put("))");
        return;
    }
    if (text_guarded(b->op, b->left, b->right)) {
        TextOperand left{text_guard(b->left), b->left, [&] { expr(b->left); }};
        TextOperand right{text_guard(b->right), b->right, [&] { expr(b->right); }};
        text_step(&left, binary_op_text(b->op), right, !is_arithmetic(b->op));
        return;
    }
    expr(b->left);
    put(binary_op_text(b->op));
    expr(b->right);
}

namespace {
// A text at least this long is charged by its length before a step reads it (the prelude's
// `long_join`); shorter ones cost less than a budget check's worth.
constexpr std::size_t k_long_text = 1024;

bool is_ordering(BinaryOp op) {
    return op == BinaryOp::less || op == BinaryOp::less_equal || op == BinaryOp::greater ||
           op == BinaryOp::greater_equal;
}
}  // namespace

Emitter::TextGuard Emitter::text_guard(const AstExpr* e) const {
    if (!budget_checks_ || plain_number(e)) return TextGuard::none;
    if (replaced_.contains(e)) return TextGuard::wrapped;
    if (e->kind == ExprKind::nil || e->kind == ExprKind::boolean) return TextGuard::none;
    if (std::optional<FoldedConstant> value = constant_value(e)) {
        return value->type == FoldedConstant::Type::string && value->text.size() >= k_long_text
                   ? TextGuard::wrapped
                   : TextGuard::none;
    }
    return inline_length(e) ? TextGuard::inline_local : TextGuard::wrapped;
}

bool Emitter::text_guarded(BinaryOp op, const AstExpr* left, const AstExpr* right) const {
    // Arithmetic reads every text operand; an ordering compares only two texts, up to the
    // shorter one's end.
    if (is_arithmetic(op) && op != BinaryOp::floor_div)
        return text_guard(left) != TextGuard::none || text_guard(right) != TextGuard::none;
    return is_ordering(op) && text_guard(left) != TextGuard::none &&
           text_guard(right) != TextGuard::none;
}

void Emitter::text_step(TextOperand* left, std::string_view op, TextOperand& right, bool ordering) {
    // An ordering's cost is bounded by its left text: the right one is guarded by it.
    if (ordering) right.guard = TextGuard::none;
    std::vector<TextOperand*> operands;
    if (left) operands.push_back(left);
    operands.push_back(&right);
    // The inline tests read their locals before the step's operands are evaluated, so each
    // stays inline only where that reads the value the step reads and keeps every part on its
    // line: a local on the first operand's line that is the first operand, or that nothing
    // assigns, or where no operand goes through the helper (whose evaluation could assign it).
    // Any other guarded operand goes through the helper, in its place.
    const std::uint32_t line = operands.front()->expr->location.line;
    const bool any_wrapped = std::any_of(operands.begin(), operands.end(), [](TextOperand* o) {
        return o->guard == TextGuard::wrapped;
    });
    for (TextOperand* o : operands) {
        if (o->guard != TextGuard::inline_local) continue;
        const auto* local = o->expr->as<AstExprLocal>();
        const bool stays = o->expr->location.line == line &&
                           (o == operands.front() || !any_wrapped || !local->local->written);
        if (!stays) o->guard = TextGuard::wrapped;
    }
    // The ordering's helper measures both texts where the right one can be read again here.
    const bool right_again = ordering && right.expr->location.line == line &&
                             (right.expr->kind == ExprKind::local || constant_value(right.expr));
    put("(");
    for (TextOperand* o : operands) {
        if (o->guard != TextGuard::inline_local) continue;
        put("(__luau_ty(");
        o->write();
        put(")~=\"string\"or#");
        o->write();
        put(fmt::format("<{} or __luau.", k_long_text));
        if (right_again) {
            put("order_cost(");
            o->write();
            put(",");
            right.write();
        } else {
            put("text_cost(");
            o->write();
        }
        put("))and");
    }
    auto operand = [&](TextOperand& o) {
        if (o.guard != TextGuard::wrapped) {
            o.write();
            return;
        }
        put("__luau.operand(");
        o.write();
        put(")");
    };
    if (left) operand(*left);
    put(op);
    operand(right);
    put(")");
}

bool Emitter::never_object(const AstExpr* e) const {
    switch (e->kind) {
        case ExprKind::nil:
        case ExprKind::boolean:
        case ExprKind::number:
        case ExprKind::string:
        case ExprKind::interp_string:
            return true;
        case ExprKind::local:
            return constants_.contains(e->as<AstExprLocal>()->local);
        case ExprKind::group:
            return never_object(e->as<AstExprGroup>()->expr);
        case ExprKind::type_assertion:
            return never_object(e->as<AstExprTypeAssertion>()->expr);
        case ExprKind::unary: {
            // `not` gives a boolean; a length is a number (__len must give one); the negation
            // of a value that is no object is a number (or an error).
            const AstExprUnary* u = e->as<AstExprUnary>();
            return u->op != UnaryOp::minus || never_object(u->expr);
        }
        case ExprKind::binary: {
            const AstExprBinary* b = e->as<AstExprBinary>();
            switch (b->op) {
                case BinaryOp::not_equal:
                case BinaryOp::equal:
                case BinaryOp::less:
                case BinaryOp::less_equal:
                case BinaryOp::greater:
                case BinaryOp::greater_equal:
                    return true;
                case BinaryOp::and_:
                case BinaryOp::or_:
                    return never_object(b->left) && never_object(b->right);
                default:
                    return known_text(e);
            }
        }
        default:
            return false;
    }
}

bool Emitter::inline_length(const AstExpr* e) const {
    const auto* local = e->as<AstExprLocal>();
    return local != nullptr && !constants_.contains(local->local) && !box_slot(local->local);
}

bool Emitter::known_text(const AstExpr* e) {
    switch (e->kind) {
        case ExprKind::string:
        case ExprKind::interp_string:
            return true;
        case ExprKind::number: {
            // Whole numbers this small read the same in Lua's and Luau's number text.
            double value = e->as<AstExprNumber>()->value;
            return value == std::floor(value) && std::fabs(value) < 1e14;
        }
        case ExprKind::group:
            return known_text(e->as<AstExprGroup>()->expr);
        case ExprKind::binary: {
            const AstExprBinary* b = e->as<AstExprBinary>();
            return b->op == BinaryOp::concat && known_text(b->left) && known_text(b->right);
        }
        default:
            return false;
    }
}

void Emitter::concat(AstExprBinary* b) {
    // a .. b .. c is one right-leaning chain; all operands are evaluated before any join.
    std::vector<AstExpr*> operands{b->left};
    AstExpr* rest = b->right;
    for (;;) {
        auto* next = rest->as<AstExprBinary>();
        if (!next || next->op != BinaryOp::concat) break;
        operands.push_back(next->left);
        rest = next->right;
    }
    operands.push_back(rest);
    // LuaJIT parses a chain of `..` recursively and refuses past 200 levels; long chains go
    // through the flat helper call.
    constexpr std::size_t longest_native_chain = 100;
    if (operands.size() <= longest_native_chain &&
        std::all_of(operands.begin(), operands.end(), known_text)) {
        // Only strings: Lua's own operator gives the same text.
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (i) put("..");
            joined_operand_ = true;
            expr(operands[i]);
            joined_operand_ = false;
        }
        return;
    }
    // Numbers need Luau's number text and other values Luau's errors: the helpers do both.
    // Locals that hold strings join with Lua's own operator, without the call.
    if (inline_concat(operands)) {
        put("(");
        concat_inline(operands);
        put("or");
        concat_call(operands);
        put(")");
        return;
    }
    concat_call(operands);
}

bool Emitter::inline_concat(std::span<AstExpr* const> operands) const {
    constexpr std::size_t most_inline_operands = 4;
    if (operands.size() > most_inline_operands) return false;
    std::uint32_t line = operands.front()->location.line;
    return std::all_of(operands.begin(), operands.end(), [&](const AstExpr* e) {
        while (e->kind == ExprKind::group) e = e->as<AstExprGroup>()->expr;
        return e->location.line == line && (known_text(e) || e->kind == ExprKind::local);
    });
}

void Emitter::concat_inline(std::span<AstExpr* const> operands) {
    // A join of at least this many bytes goes to the helper, which charges it by its length
    // (the prelude's `long_join`); the known texts' own bytes count against it. Known texts that
    // are no constants are interpolations, whose long parts are charged as they are made.
    constexpr std::size_t long_join = 1024;
    std::size_t known_bytes = 0;
    for (AstExpr* e : operands) {
        if (!known_text(e)) continue;
        if (std::optional<FoldedConstant> value = constant_value(e)) {
            known_bytes += value->type == FoldedConstant::Type::string
                               ? value->text.size()
                               : fmt::format("{}", value->number).size();
        }
    }
    for (AstExpr* e : operands) {
        if (known_text(e)) continue;
        put("__luau_ty(");
        expr(e);
        put(")==\"string\"and");
    }
    bool measured = false;
    for (AstExpr* e : operands) {
        if (known_text(e)) continue;
        put(measured ? "+#" : "#");
        expr(e);
        measured = true;
    }
    put(fmt::format("<{} and", known_bytes < long_join ? long_join - known_bytes : 0));
    for (std::size_t i = 0; i < operands.size(); ++i) {
        if (i) put("..");
        joined_operand_ = true;
        expr(operands[i]);
        joined_operand_ = false;
    }
}

void Emitter::concat_call(std::span<AstExpr* const> operands) {
    // A call takes at most so many arguments before LuaJIT runs out of registers; longer chains
    // join in groups (the same text; only __concat handlers would see other pairs).
    constexpr std::size_t group = 100;
    // Parenthesized so that `return a .. b` is no tail call: errors keep their line.
    put(operands.size() == 2 ? "(__luau.concat(" : "(__luau.concatn(");
    if (operands.size() <= group) {
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (i) put(",");
            expr(operands[i]);
        }
    } else {
        // The parser's depth limit keeps chains short enough for one level of groups.
        for (std::size_t start = 0; start < operands.size(); start += group) {
            if (start) put(",");
            std::span<AstExpr* const> part =
                operands.subspan(start, std::min(group, operands.size() - start));
            if (part.size() == 1)
                expr(part[0]);
            else
                concat_call(part);
        }
    }
    put("))");
}

void Emitter::if_else(AstExprIfElse* e) {
    auto operand = [&](AstExpr* x) {
        put("(");
        expr(x);
        put(")");
    };
    // `c and a or b` picks the same value when a cannot be falsy.
    if (known_truthy(e->true_expr)) {
        put("(");
        operand(e->condition);
        put("and");
        operand(e->true_expr);
        put("or");
        operand(e->false_expr);
        put(")");
        return;
    }
    // `not c and b or a` does when b cannot be falsy; it writes b before a, so only when both
    // start on one line (each part of the output stays on its line).
    if (known_truthy(e->false_expr) &&
        e->false_expr->location.line <= e->true_expr->location.line) {
        put("(not");
        operand(e->condition);
        put("and");
        operand(e->false_expr);
        put("or");
        operand(e->true_expr);
        put(")");
        return;
    }
    // Branches that are plain values (no effects, nothing to evaluate lazily) are all passed
    // to a pick by the index of the chosen one.
    bool pure = true;
    for (AstExprIfElse* i = e; i; i = i->false_expr->as<AstExprIfElse>()) {
        if (!is_plain_value(i->true_expr)) pure = false;
        if (!i->false_expr->as<AstExprIfElse>() && !is_plain_value(i->false_expr)) pure = false;
    }
    if (pure) {
        put("(__luau.pick(");
        std::size_t index = 1;
        for (AstExprIfElse* i = e; i; i = i->false_expr->as<AstExprIfElse>()) {
            at(i->location);
            put("(");
            expr(i->condition);
            put(")and");
            put(std::to_string(index++));
            put("or");
        }
        put(std::to_string(index));
        for (AstExprIfElse* i = e;; i = i->false_expr->as<AstExprIfElse>()) {
            put(",");
            expr(i->true_expr);
            if (!i->false_expr->as<AstExprIfElse>()) {
                put(",");
                expr(i->false_expr);
                break;
            }
        }
        put("))");
        return;
    }
    // Otherwise an immediately called closure; it takes the enclosing varargs along.
    bool vararg = vararg_functions_.back();
    put(vararg ? "(function(...)" : "(function()");
    vararg_functions_.push_back(vararg);
    std::vector<Loop> outer_loops = std::move(loops_);
    loops_.clear();
    put("if");
    for (AstExprIfElse* i = e;;) {
        expr(i->condition);
        put("then return");
        single(i->true_expr);
        AstExprIfElse* next = i->false_expr->as<AstExprIfElse>();
        if (!next) {
            put("else return");
            single(i->false_expr);
            break;
        }
        at(next->location);
        put("elseif");
        i = next;
    }
    put("end end)(");
    if (vararg) put("...");
    put(")");
    loops_ = std::move(outer_loops);
    vararg_functions_.pop_back();
}

void Emitter::interp(AstExprInterpString* e) {
    if (e->exprs.empty()) {
        string_constant(e->strings.empty() ? std::string_view{} : e->strings[0]);
        return;
    }
    put("(");
    // A lone part is joined to nothing (unless the interpolation is itself an operand of a join):
    // the helper charges no join for it.
    const bool alone = !std::exchange(joined_operand_, false) && e->exprs.size() == 1 &&
                       std::all_of(e->strings.begin(), e->strings.end(),
                                   [](std::string_view text) { return text.empty(); });
    bool first = true;
    auto join = [&] {
        if (!first) put("..");
        first = false;
    };
    for (std::size_t i = 0; i < e->strings.size(); ++i) {
        if (!e->strings[i].empty()) {
            join();
            string_constant(e->strings[i]);
        }
        if (i < e->exprs.size()) {
            join();
            put("__luau.tostr(");
            expr(e->exprs[i]);
            put(alone ? ",true)" : ")");
        }
    }
    put(")");
}

}  // namespace luau
