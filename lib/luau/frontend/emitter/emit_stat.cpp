// Emitter: statements, blocks and loops (with `continue` as goto).
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "lib/luau/frontend/ast_queries.h"
#include "lib/luau/frontend/compile.h"
#include "lib/luau/frontend/emitter/emitter.h"
#include "lib/luau/frontend/emitter/metamethod_functions.h"

namespace luau {
namespace {

// Whether evaluating `e` may leave in a slot of its own a value that nothing else holds: what a
// table read or a call gives (a weak table's value, say), or an object made there.
bool leaves_values(const AstExpr* e) {
    switch (e->kind) {
        case ExprKind::call:
        case ExprKind::index_name:
        case ExprKind::index_expr:
        case ExprKind::table:
        case ExprKind::function:
            return true;
        default:
            break;
    }
    bool leaves = false;
    for_each_child(e, [&leaves](const AstExpr* child) { leaves = leaves || leaves_values(child); });
    return leaves;
}

// The name a declared function goes by: the last link of `a.b.c` or `a:m`.
std::string_view last_name(const AstExpr* target) {
    if (const auto* index = target->as<AstExprIndexName>()) return index->index;
    if (const auto* global = target->as<AstExprGlobal>()) return global->name;
    if (const auto* local = target->as<AstExprLocal>()) return local->local->name;
    return {};
}

// The value of a number constant (a sign in front included), or nullopt.
std::optional<double> constant_number(const AstExpr* e) {
    while (e->kind == ExprKind::group) e = e->as<AstExprGroup>()->expr;
    double sign = 1;
    if (const auto* unary = e->as<AstExprUnary>(); unary && unary->op == UnaryOp::minus) {
        sign = -1;
        e = unary->expr;
        while (e->kind == ExprKind::group) e = e->as<AstExprGroup>()->expr;
    }
    const auto* number = e->as<AstExprNumber>();
    if (!number) return std::nullopt;
    return sign * number->value;
}

// True for a step that is a number constant other than zero.
bool nonzero_constant(const AstExpr* step) {
    auto value = constant_number(step);
    return value && *value != 0;
}

// Rounds of a numeric for whose start, limit and step are number constants, or nullopt.
std::optional<double> constant_rounds(const AstStatFor* f) {
    std::optional<double> from = constant_number(f->from);
    std::optional<double> to = constant_number(f->to);
    std::optional<double> step = f->step ? constant_number(f->step) : 1.0;
    if (!from || !to || !step || *step == 0 || !std::isfinite(*from) || !std::isfinite(*to) ||
        !std::isfinite(*step))
        return std::nullopt;
    double rounds = std::floor((*to - *from) / *step) + 1;
    return rounds < 0 ? 0 : rounds;
}

bool is_jump(const AstStat* stat) {
    return stat->kind == StatKind::return_ || stat->kind == StatKind::break_;
}

}  // namespace

std::expected<std::string, ParseError> emit_lua(AstStatBlock* root, std::size_t most_visible_locals,
                                                bool budget_checks, bool has_integers,
                                                unsigned deepest_nesting) {
    Emitter emitter;
    return emitter.run(root, most_visible_locals, budget_checks, has_integers, deepest_nesting);
}

std::expected<std::string, ParseError> Emitter::run(AstStatBlock* root,
                                                    std::size_t most_visible_locals,
                                                    bool budget_checks, bool has_integers,
                                                    unsigned deepest_nesting) {
    budget_checks_ = budget_checks;
    // Each level of the parse costs LuaJIT's parser at most five (the helpers' wrappers), and
    // such nesting at most a few slots a level.
    constexpr unsigned shallow_nesting = 32;
    deep_chunk_ = deepest_nesting >= shallow_nesting;
    // Line 1 opens the loader: it takes the helper table and the budget function, keeps the
    // budget counter, and returns the chunk's own function, whose body is the source's.
    out_ = chunk_prefix;
    // Every function may capture the helper table, the budget function, the counter, select,
    // getmetatable, type and the key function besides its own upvalues, and the imports where there
    // is room for all of them without boxes.
    constexpr std::size_t max_upvalues = 60;
    // Literals kept once made (not in deep chunks, whose syntax levels are counted without the
    // keeping expression's).
    if (!deep_chunk_) {
        for (const AstExprFunction* func : find_shared_functions(root))
            shared_functions_.emplace(func, 0);
    }
    // The integer constants take one more (`__luau_K`), and so does the table of kept literals.
    const std::size_t reserved_upvalues =
        (has_integers ? 8 : 7) + (shared_functions_.empty() ? 0 : 1);
    constexpr std::size_t most_imports = 40;
    std::size_t room = most_visible_locals + reserved_upvalues < max_upvalues
                           ? max_upvalues - reserved_upvalues - most_visible_locals
                           : 0;
    imports_ = plan_imports(root, std::min(room, most_imports));
    counted_metamethods_ = find_counted_metamethods(root);
    if (most_visible_locals + reserved_upvalues > max_upvalues)
        boxes_ = plan_upvalue_boxes(root, max_upvalues, reserved_upvalues);
    import_locals();
    if (!shared_functions_.empty()) out_ += "local __luau_fc=__luau.closures();";
    // The integer constants' table goes here once the chunk is written (it is all on line 1).
    std::size_t integers_at = out_.size();
    out_ += "return function(...)";
    // The chunk checks at its entry as functions do, so that once the budget is spent every
    // chunk that calls fails at once, also where its loops are short and unchecked.
    if (makes_script_call(root)) budget_check();
    vararg_functions_.push_back(true);
    counted_functions_.push_back(false);
    active_locals_.push_back(0);
    round_counters_.push_back(open_round_counter(root, 0));
    batched_loops_.push_back(0);
    depth_ = 2;  // the loader's chunk and its return expression
    block(root);
    batched_loops_.pop_back();
    round_counters_.pop_back();
    if (error_) return std::unexpected(*error_);
    if (!integers_.empty()) {
        // Each constant as its two 32-bit halves, numbers that a double holds exactly, in calls
        // of at most 100 constants (a call takes at most so many arguments).
        constexpr std::size_t per_call = 100;
        std::string table = "local __luau_K=__luau.ints(nil";
        for (std::size_t i = 0; i < integers_.size(); ++i) {
            if (i > 0 && i % per_call == 0) table += ");__luau.ints(__luau_K";
            auto bits = static_cast<std::uint64_t>(integers_[i]);
            table += fmt::format(",{},{}", bits >> 32, bits & 0xffffffffu);
        }
        table += ");";
        out_.insert(integers_at, table);
    }
    // The chunk's function ends on the source's last line; the loader also returns the names of
    // the declared functions by the line they start on.
    if (out_.back() == '\n') out_.pop_back();
    out_ += " end";
    functions_.push_back({1, line_, {}});  // the chunk's own function
    out_ += function_name_table();
    out_ += '\n';
    return std::move(out_);
}

void Emitter::import_locals() {
    if (imports_.imports.empty()) return;
    out_ += "local ";
    for (std::size_t i = 0; i < imports_.imports.size(); ++i)
        out_ += fmt::format("{}__luau_i{}", i ? "," : "", i + 1);
    out_ += "=__luau.imports(";
    for (std::size_t i = 0; i < imports_.imports.size(); ++i) {
        const ImportPlan::Import& import = imports_.imports[i];
        // A builtin call's import is marked by "()" before its field.
        out_ += fmt::format("{}\"{}\",\"{}{}\"", i ? "," : "", import.root,
                            import.builtin_call ? "()" : "", import.field);
    }
    out_ += ");";
}

std::string Emitter::function_name_table() const {
    // Debug information tells functions apart by the lines where they start and end: a name is
    // only given where no other function shares both.
    auto key = [](const FunctionSpan& f) {
        return static_cast<std::uint64_t>(f.line) * k_function_line_factor + f.end_line;
    };
    std::unordered_map<std::uint64_t, int> uses;
    for (const FunctionSpan& f : functions_) ++uses[key(f)];
    std::string table;
    for (const FunctionSpan& f : functions_) {
        if (f.name.empty() || uses[key(f)] != 1) continue;
        table += fmt::format("[{}]=\"{}\",", key(f), f.name);
    }
    if (table.empty()) return {};
    return ",{" + table + "}";
}

void Emitter::budget_check(bool batched) {
    if (budget_checks_) put(batched ? batched_check_text : budget_check_text);
}


bool Emitter::open_loop(const AstStatBlock* body) {
    if (!budget_checks_) return false;
    // A batched loop meets a spent budget as it starts, not only once its rounds add up to a
    // check: it calls nothing that could check for it.
    if (round_counters_.back()) {
        if (!batches(body)) return false;
        if (batched_loops_.back()++ == 0) stop_test();
        return true;
    }
    // The loop's own round counter is one more local: never where the function is near its
    // limit.
    constexpr std::size_t most_locals_for_batching = 190;
    if (makes_script_call(body) || active_locals_.back() >= most_locals_for_batching) return false;
    if (batched_loops_.back()++ == 0) stop_test();
    put(batched_loop_open);
    return true;
}

void Emitter::close_loop(bool batched) {
    if (batched) --batched_loops_.back();
    if (batched && !round_counters_.back()) put("end");
}

bool Emitter::open_round_counter(const AstStatBlock* body, std::size_t params) {
    constexpr std::size_t most_locals_for_counter = 180;
    if (!budget_checks_ || count_locals(body) + params >= most_locals_for_counter ||
        !has_batched_loop(body))
        return false;
    put(round_counter_open);
    return true;
}

bool Emitter::batches(const AstStatBlock* body) const { return !makes_script_call(body); }

bool Emitter::has_batched_loop(const AstStatBlock* b) const {
    for (const AstStat* stat : b->body) {
        switch (stat->kind) {
            case StatKind::block:
                if (has_batched_loop(stat->as<AstStatBlock>())) return true;
                break;
            case StatKind::if_:
                for (const AstStat* s = stat; s;) {
                    const auto* branch = s->as<AstStatIf>();
                    if (!branch) {
                        if (has_batched_loop(s->as<AstStatBlock>())) return true;
                        break;
                    }
                    if (has_batched_loop(branch->then_body)) return true;
                    s = branch->else_body;
                }
                break;
            case StatKind::while_: {
                const AstStatBlock* body = stat->as<AstStatWhile>()->body;
                if (batches(body) || has_batched_loop(body)) return true;
                break;
            }
            case StatKind::repeat: {
                const AstStatBlock* body = stat->as<AstStatRepeat>()->body;
                if (batches(body) || has_batched_loop(body)) return true;
                break;
            }
            case StatKind::for_: {
                const auto* f = stat->as<AstStatFor>();
                // Loops in spans and short constant loops have no check per round.
                if ((!spans_apply(f) && !short_constant_loop(f) && batches(f->body)) ||
                    has_batched_loop(f->body))
                    return true;
                break;
            }
            case StatKind::for_in: {
                const AstStatBlock* body = stat->as<AstStatForIn>()->body;
                if (batches(body) || has_batched_loop(body)) return true;
                break;
            }
            default:
                break;
        }
    }
    return false;
}

bool Emitter::makes_script_call(const AstStatBlock* body) const {
    return makes_call(
        body, [this](const AstExprCall& call) { return !imports_.calls_library(call); }, false);
}

void Emitter::block_prologue(AstStatBlock* block, std::span<AstLocal* const> declared) {
    if (boxes_.blocks.empty()) return;
    auto found = boxes_.blocks.find(block);
    if (found == boxes_.blocks.end()) return;
    put(fmt::format("local __b{}={{}};", found->second));
    for (const AstLocal* local : declared) {
        if (!box_slot(local)) continue;
        put(local_text(local));
        put("=");
        put(lua_name(local->name));
        put(";");
    }
}

void Emitter::block(AstStatBlock* block, bool wrap_last_jump, std::span<AstLocal* const> declared) {
    std::size_t active = active_locals_.back();
    ++depth_;
    declare_locals(declared);
    block_prologue(block, declared);
    for (std::size_t i = 0; i < block->body.size(); ++i) {
        AstStat* s = block->body[i];
        bool wrap = wrap_last_jump && i + 1 == block->body.size() && is_jump(s);
        if (wrap) put("do");
        stat(s);
        if (wrap) put("end");
    }
    at(block->end);
    --depth_;
    active_locals_.back() = active;
}

void Emitter::stat(AstStat* s) {
    if (too_deep(s->location)) return;
    at(s->location);
    // In a body written without its block, parts moved ahead stay in a block of the statement's
    // (a jump that ends the body has one already).
    bool own_block = flat_bodies_ > 0 && s->kind != StatKind::local &&
                     s->kind != StatKind::local_function && s->kind != StatKind::return_ &&
                     hoist_deep(s, true);
    if (own_block) put("do");
    hoist_deep(s);
    // A statement that starts with '(' would read as a call continuing the one before; a
    // do-block keeps it apart (Lua 5.1 has no empty ';' statement to do that).
    const AstExpr* head = nullptr;
    if (auto* e = s->as<AstStatExpr>()) head = e->expr;
    if (auto* a = s->as<AstStatAssign>()) head = a->vars[0];
    if (auto* c = s->as<AstStatCompoundAssign>()) head = c->var;
    bool fence = head && starts_with_paren(head);
    if (fence) put("do");
    switch (s->kind) {
        case StatKind::block: {
            AstStatBlock* b = s->as<AstStatBlock>();
            if (flattens(b)) {
                for (AstStat* inner : b->body) stat(inner);
                at(b->end);
                break;
            }
            put("do");
            block(b);
            put("end");
            break;
        }
        case StatKind::if_:
            if (if_flattens(s->as<AstStatIf>()))
                stat_if_flat(s->as<AstStatIf>());
            else
                stat_if(s->as<AstStatIf>());
            break;
        case StatKind::while_: {
            AstStatWhile* w = s->as<AstStatWhile>();
            if (loop_flattens(w, w->body)) {
                stat_while_flat(w);
                break;
            }
            // A condition that reads a value (a table's, a call's) is tested inside the loop,
            // after LuaJIT's loop head: the interpreter then enters the compiled loop straight
            // from the budget check at the body's end, not from the condition, whose value
            // would be left in a slot that the compiled loop never writes and the collector,
            // stepped from that loop, marks (a weak table's value the condition read would
            // never be cleared). Other conditions stay before the head, where LuaJIT compiles
            // nested loops into tighter code.
            bool batched = open_loop(w->body);
            const bool inside = leaves_values(w->condition);
            put(inside ? "while true do if not(" : "while");
            expr(w->condition);
            put(inside ? ")then break end" : "do");
            loop_body(w->body, w->has_continue, batched);
            put("end");
            close_loop(batched);
            break;
        }
        case StatKind::repeat: {
            if (loop_flattens(s, s->as<AstStatRepeat>()->body)) {
                stat_repeat_flat(s->as<AstStatRepeat>());
                break;
            }
            bool batched = open_loop(s->as<AstStatRepeat>()->body);
            stat_repeat(s->as<AstStatRepeat>(), batched);
            close_loop(batched);
            break;
        }
        case StatKind::break_:
            if (!loops_.empty() && loops_.back().break_label != 0)
                put(fmt::format("goto __luau_b{}", loops_.back().break_label));
            else
                put("break");
            break;
        case StatKind::continue_:
            put(fmt::format("goto __continue{}", loops_.back().continue_label));
            break;
        case StatKind::return_:
            stat_return(s->as<AstStatReturn>());
            break;
        case StatKind::expr: {
            statement_call_ = s->as<AstStatExpr>()->expr->kind == ExprKind::call;
            expr(s->as<AstStatExpr>()->expr);
            break;
        }
        case StatKind::local:
            stat_local(s->as<AstStatLocal>());
            break;
        case StatKind::for_: {
            AstStatFor* f = s->as<AstStatFor>();
            number_locals_.insert(f->var);
            plain_numbers_.clear();
            if (stat_for_spans(f)) break;
            // A step that may be zero: Luau's loop then runs forever when the limit is at most
            // the start and not at all otherwise, LuaJIT's when the start is at most the limit.
            // The values are taken first and the limit moved so that LuaJIT's loop does the same.
            bool zero_step = f->step && !nonzero_constant(f->step);
            if (zero_step) {
                put("do local __luau_f,__luau_t,__luau_s=");
                expr(f->from);
                put(",");
                expr(f->to);
                put(",");
                expr(f->step);
                put("if __luau_s==0 then __luau_t,__luau_s=__luau.forzero(__luau_f,__luau_t)end");
            }
            const bool checked = !short_constant_loop(f);
            // A short loop of constants has no check of its own, but meets a spent budget as it
            // starts.
            if (!checked && batched_loops_.back() == 0) stop_test();
            bool batched = checked && open_loop(f->body);
            put("for");
            at(f->var->location);
            put(lua_name(f->var->name));
            put("=");
            if (zero_step) {
                put("__luau_f,__luau_t,__luau_s");
            } else {
                expr(f->from);
                put(",");
                expr(f->to);
                if (f->step) {
                    put(",");
                    expr(f->step);
                }
            }
            put("do");
            AstLocal* var[] = {f->var};
            loop_body(f->body, f->has_continue, batched, var, checked);
            put("end");
            close_loop(batched);
            if (zero_step) put("end");
            break;
        }
        case StatKind::for_in: {
            AstStatForIn* f = s->as<AstStatForIn>();
            // Tables iterate without pairs(), objects through __iter; functions as usual. The
            // helper's three values are held in locals, the function in one named `next`: for
            // tables that is LuaJIT's next, and the loop runs as ISNEXT/ITERN.
            constexpr std::size_t most_locals_for_iterator = 180;
            bool named = active_locals_.back() < most_locals_for_iterator;
            if (named) {
                put("do local next,__luau_s,__luau_i=__luau.iter(");
                expr_list(f->values);
                put(")");
                ++iterator_loops_;
            }
            bool batched = open_loop(f->body);
            put("for");
            for (std::size_t i = 0; i < f->vars.size(); ++i) {
                if (i) put(",");
                at(f->vars[i]->location);
                put(lua_name(f->vars[i]->name));
            }
            put("in");
            if (named) {
                put("next,__luau_s,__luau_i");
            } else {
                put("__luau.iter(");
                expr_list(f->values);
                put(")");
            }
            put("do");
            std::vector<const AstLocal*> keys = canonical_loop_keys(f);
            loop_body(f->body, f->has_continue, batched, f->vars);
            for (const AstLocal* key : keys) canonical_keys_.erase(key);
            put("end");
            close_loop(batched);
            if (named) {
                --iterator_loops_;
                put("end");
            }
            break;
        }
        case StatKind::assign:
            stat_assign(s->as<AstStatAssign>());
            break;
        case StatKind::compound_assign:
            stat_compound(s->as<AstStatCompoundAssign>());
            break;
        case StatKind::function: {
            AstStatFunction* f = s->as<AstStatFunction>();
            AstExpr* target = f->name;
            auto* method = target->as<AstExprIndexName>();
            if (method && method->op != ':') method = nullptr;
            if (name_chain_has_keyword(target)) {
                // `function t.goto()` has no Lua spelling: assign a function instead.
                if (method) {
                    expr(method->expr);
                    field(method->index);
                } else {
                    expr(target);
                }
                put("=function");
                function_rest(f->func, method != nullptr, last_name(target));
                break;
            }
            put("function");
            // The name chain a.b.c:m is plain Lua; only a ':' on the last link is special.
            if (method) {
                expr(method->expr);
                put(":");
                put(method->index);
            } else {
                expr(target);
            }
            function_rest(f->func, false, last_name(target));
            break;
        }
        case StatKind::local_function: {
            AstStatLocalFunction* f = s->as<AstStatLocalFunction>();
            AstLocal* name[] = {f->name};
            declare_locals(name);
            if (box_slot(f->name)) {
                // The box slot exists before the function, so the body can call itself.
                local_name(f->name);
                put("=function");
                function_rest(f->func, false, f->name->name);
                break;
            }
            put("local function");
            local_name(f->name);
            function_rest(f->func, false, f->name->name);
            break;
        }
        case StatKind::type_alias:
        case StatKind::type_function:
            break;  // types exist only for the checker
        case StatKind::error:
            break;
    }
    if (fence) put("end");
    if (own_block) put("end");
}

void Emitter::stat_if(AstStatIf* s) {
    put("if");
    expr(s->condition);
    put("then");
    block(s->then_body);
    while (s->else_body) {
        at(s->else_location);
        if (auto* elseif = s->else_body->as<AstStatIf>()) {
            put("elseif");
            expr(elseif->condition);
            put("then");
            block(elseif->then_body);
            s = elseif;
            continue;
        }
        put("else");
        block(s->else_body->as<AstStatBlock>());
        break;
    }
    put("end");
}

bool Emitter::short_constant_loop(const AstStatFor* f) const {
    // Its rounds are few and known, and nothing in its body repeats but calls, which check at
    // their own entry: the loop cannot run long by itself.
    constexpr double most_rounds = 64;
    std::optional<double> rounds = constant_rounds(f);
    return budget_checks_ && rounds && *rounds <= most_rounds && !contains_loop(f->body);
}

bool Emitter::spans_apply(const AstStatFor* f) const {
    // A constant step must be whole and small enough that a span's values stay exact; a step
    // known only when the loop starts is taken into a local, and the span helper runs a loop
    // by a step of another kind as LuaJIT's own loop, with a check in every round.
    if (f->step) {
        std::optional<double> step = constant_number(f->step);
        if (step && (*step == 0 || *step != std::floor(*step) || std::fabs(*step) > 1 << 20))
            return false;
    }
    if (!budget_checks_ || contains_loop(f->body) || short_constant_loop(f)) return false;
    if (!makes_call(f->body)) return true;
    // Calls of the library's math, bit32 and vector functions never call back into scripts (a
    // function that a nil import's global names checks at its own entry), so they leave the
    // rounds charged ahead exact. A long body of such calls keeps many numbers live at the
    // check every 64 rounds, whose side exit LuaJIT could not link back to the loop; a short
    // one keeps its check (a span's start costs more than it, as in short inner loops).
    constexpr std::size_t fewest_statements_with_calls = 24;
    return count_statements(f->body) >= fewest_statements_with_calls &&
           !makes_call(f->body,
                       [this](const AstExprCall& call) { return !imports_.calls_library(call); });
}

bool Emitter::stat_for_spans(AstStatFor* f) {
    constexpr std::size_t most_locals_for_spans = 180;
    if (!spans_apply(f) || active_locals_.back() >= most_locals_for_spans) return false;
    std::optional<double> step = 1;
    if (f->step) step = constant_number(f->step);
    // Rounds per span: long bodies take shorter spans, so that no span runs long unchecked.
    std::size_t rounds = std::clamp<std::size_t>(
        1024 / std::max<std::size_t>(1, count_statements(f->body)), 64, 1024);
    std::string step_text = step ? fmt::format("{}", *step) : "__luau_s";
    put("do local __luau_v,__luau_e");
    if (!step) put(",__luau_s");
    put("=");
    expr(f->from);
    put(",");
    expr(f->to);
    if (!step) {
        put(",");
        expr(f->step);
        put("if __luau_ty(__luau_v)~=\"number\"or __luau_ty(__luau_e)~=\"number\"or "
            "__luau_ty(__luau_s)~=\"number\"then "
            "__luau_v,__luau_e,__luau_s=__luau.forstep(__luau_v,__luau_e,__luau_s)end ");
    } else {
        put("if __luau_ty(__luau_v)~=\"number\"or __luau_ty(__luau_e)~=\"number\"then "
            "__luau_v,__luau_e=__luau.fornum(__luau_v,__luau_e)end ");
    }
    int break_label = ++labels_;
    put(
        fmt::format("::__luau_a{}:: local __luau_x,__luau_n,__luau_d,__luau_t,__luau_o="
                    "__luau.span(__luau_v,__luau_e,{},__luau_c,{}) ",
                    break_label, step_text, rounds));
    put("__luau_c=__luau_c-__luau_n if __luau_c<0 then __luau_c=__luau_b()end for");
    at(f->var->location);
    put(lua_name(f->var->name));
    // A loop that the helper does not split into spans checks every round.
    put("=__luau_v,__luau_x,__luau_t do if __luau_o then");
    put(budget_check_text);
    put("end");
    AstLocal* var[] = {f->var};
    loop_body(f->body, f->has_continue, false, var, false, break_label);
    put(
        fmt::format("end if not __luau_d then __luau_v=__luau_x+{} goto __luau_a{} end "
                    "::__luau_b{}:: end",
                    step_text, break_label, break_label));
    return true;
}

std::vector<const AstLocal*> Emitter::canonical_loop_keys(const AstStatForIn* loop) {
    // Each read with such a key would call LuaJIT's type in the interpreter (evaluation loops
    // that take a table's values as keys read them two or three times a round); the variable
    // keeps the vector that the key map holds from then on, equal to the one it had, so a
    // store of an equal vector later in the round finds it as the key already.
    std::vector<const AstLocal*> keys;
    // Near LuaJIT's bound of syntax levels the body takes no statement of its own.
    constexpr int most_depth = 180;
    if (deep_chunk_ && depth_ > most_depth) return keys;
    for (const AstLocal* var : loop->vars) {
        if (var->written || box_slot(var) != nullptr || canonical_keys_.contains(var)) continue;
        if (count_key_uses(loop->body, var) < 2) continue;
        const std::string name = lua_name(var->name);
        put(fmt::format("{}=(__luau_ty({})==\"cdata\"and __luau_vk({},nil,true)or {})", name, name,
                        name, name));
        canonical_keys_.insert(var);
        keys.push_back(var);
    }
    return keys;
}

void Emitter::loop_body(AstStatBlock* body, bool has_continue, bool batched,
                        std::span<AstLocal* const> declared, bool checked, int break_label) {
    if (!has_continue) {
        // The check ends the round (on the line of the loop's `end`), after a final jump in a
        // block of its own: LuaJIT compiles a loop whose check follows the body into tighter
        // code than one whose check comes first (a fifth of the time of a short loop that
        // calls a comparison). Every round that runs to its end is charged as before; a round
        // that leaves the loop is not.
        loops_.push_back(Loop{0, break_label});
        block(body, checked, declared);
        loops_.pop_back();
        if (checked) budget_check(batched);
        return;
    }
    // A continue jumps to a label that must end the body (it may skip the body's locals):
    // the check comes first here.
    if (checked) budget_check(batched);
    int label = ++labels_;
    loops_.push_back(Loop{label, break_label});
    // A label right before `end` is outside the scope of the body's locals, so the goto may
    // jump over their declarations; a final return/break must not be followed by it.
    block(body, true, declared);
    loops_.pop_back();
    put(fmt::format("::__continue{}::", label));
}

void Emitter::stat_repeat(AstStatRepeat* s, bool batched) {
    put("repeat");
    if (!s->has_continue && leaves_values(s->condition)) {
        // A condition that reads a value ends the body and the check follows it, right before
        // LuaJIT's loop head, as in a while loop (see there): the interpreter enters the
        // compiled loop from the check, leaving no value the condition read in a slot the loop
        // never writes.
        loops_.push_back(Loop{0});
        block(s->body, true);
        loops_.pop_back();
        put("if(");
        expr(s->condition);
        put(")then break end");
        budget_check(batched);
        put("until false");
        return;
    }
    budget_check(batched);
    if (!s->has_continue) {
        loops_.push_back(Loop{0});
        block(s->body);
        loops_.pop_back();
        put("until");
        expr(s->condition);
        return;
    }
    std::size_t first = 0;
    while (first < s->body->body.size() && !contains_continue(s->body->body[first])) ++first;
    check_repeat_locals(s, first);
    int label = ++labels_;
    loops_.push_back(Loop{label});
    // The until condition sees the body's locals, so the label cannot end the block; the
    // statements after the first continue go into a do-block that closes before the label,
    // leaving no local declaration between the gotos and the label.
    std::span<AstStat*> body = s->body->body;
    std::size_t active = active_locals_.back();
    block_prologue(s->body, {});
    for (std::size_t i = 0; i <= first && i < body.size(); ++i) stat(body[i]);
    if (first + 1 < body.size()) {
        put("do");
        for (std::size_t i = first + 1; i < body.size(); ++i) stat(body[i]);
        at(s->body->end);
        put("end");
    }
    loops_.pop_back();
    at(s->body->end);
    put(fmt::format("::__continue{}::", label));
    put("until");
    expr(s->condition);
    active_locals_.back() = active;
}

void Emitter::check_repeat_locals(AstStatRepeat* s, std::size_t first_continue) {
    std::span<AstStat*> body = s->body->body;
    if (first_continue >= body.size()) return;
    std::vector<const AstLocal*> skipped;
    for (std::size_t i = first_continue + 1; i < body.size(); ++i) {
        if (auto* local = body[i]->as<AstStatLocal>())
            skipped.insert(skipped.end(), local->vars.begin(), local->vars.end());
        if (auto* local = body[i]->as<AstStatLocalFunction>()) skipped.push_back(local->name);
    }
    if (skipped.empty()) return;
    if (const AstExprLocal* use = find_local_use(s->condition, skipped)) {
        // The line of the first continue that jumps over the declaration.
        std::uint32_t continue_line = body[first_continue]->location.line;
        struct Finder {
            static const AstStat* first(const AstStat* stat) {
                if (stat->kind == StatKind::continue_) return stat;
                if (auto* b = stat->as<AstStatBlock>()) {
                    for (const AstStat* inner : b->body)
                        if (contains_continue(inner)) return first(inner);
                }
                if (auto* i = stat->as<AstStatIf>()) {
                    if (contains_continue(i->then_body)) return first(i->then_body);
                    if (i->else_body) return first(i->else_body);
                }
                return stat;
            }
        };
        continue_line = Finder::first(body[first_continue])->location.line;
        if (!error_)
            error_ =
                ParseError{use->location,
                           fmt::format("Local {} used in the repeat..until condition is undefined "
                                       "because continue statement on line {} jumps over it",
                                       use->local->name, continue_line)};
    }
}

void Emitter::stat_local(AstStatLocal* s) {
    if (fold_constants(s)) return;
    emit_local(s);
    // The new locals come into scope after their values.
    declare_locals(s->vars);
}

void Emitter::emit_local(AstStatLocal* s) {
    if (!s->vars.empty() && box_slot(s->vars[0])) {
        // Boxed locals (a statement's locals are boxed together) are fields of the box table.
        if (s->values.empty()) return;
        if (s->vars.size() == 1 && s->values.size() == 1 &&
            s->values[0]->kind == ExprKind::if_else) {
            assign_value(local_text(s->vars[0]), s->values[0]);
            return;
        }
        for (std::size_t i = 0; i < s->vars.size(); ++i) {
            if (i) put(",");
            at(s->vars[i]->location);
            local_name(s->vars[i]);
        }
        put("=");
        expr_list(s->values);
        return;
    }
    if (s->vars.size() == 1 && s->values.size() == 1 && s->values[0]->kind == ExprKind::if_else &&
        !may_mention(s->values[0], s->vars[0]->name)) {
        // local x = if c then a else b  →  local x if c then x = a else x = b end
        put("local");
        at(s->vars[0]->location);
        local_name(s->vars[0]);
        put(";");
        assign_value(lua_name(s->vars[0]->name), s->values[0]);
        return;
    }
    put("local");
    for (std::size_t i = 0; i < s->vars.size(); ++i) {
        if (i) put(",");
        at(s->vars[i]->location);
        local_name(s->vars[i]);
    }
    if (!s->values.empty()) {
        put("=");
        expr_list(s->values);
    }
}

void Emitter::assign_value(std::string_view target, AstExpr* value) {
    if (auto* e = value->as<AstExprIfElse>()) {
        at(e->location);
        put("if");
        expr(e->condition);
        put("then");
        assign_value(target, e->true_expr);
        put("else");
        assign_value(target, e->false_expr);
        put("end");
        return;
    }
    put(target);
    put("=");
    expr(value);
}

void Emitter::return_value(AstExpr* value) {
    if (auto* e = value->as<AstExprIfElse>()) {
        at(e->location);
        put("if");
        expr(e->condition);
        put("then");
        return_value(e->true_expr);
        put("else");
        return_value(e->false_expr);
        put("end");
        return;
    }
    put("return");
    single(value);
}

void Emitter::return_call(AstExpr* call) {
    // Luau makes no tail calls: the caller's frame stays for errors, tracebacks and getfenv
    // levels, and endless tail recursion overflows the stack. The call's results go through a
    // helper that gives their count and the first two (or a table of them all), and the
    // function returns them itself. A tail call of any function there would stop LuaJIT's
    // traces that start in this one ("leaving loop in root trace"): a function returning a call
    // would then only run compiled inside a trace that started in a caller. Where the emitter
    // measures the nesting of statements, a tail call of a helper that returns what it is given
    // stands instead (one level less); both cost the stack two slots a call.
    if (measures_nesting()) {
        put("return __luau.all(");
        expr(call);
        put(")");
        return;
    }
    if (one_result_return(call->as<AstExprCall>())) return;
    put("do local __luau_n,__luau_r,__luau_s=__luau_sel(");
    expr(call);
    put(")if __luau_n==1 then return __luau_r elseif __luau_n==2 then return __luau_r,__luau_s "
        "elseif __luau_n==0 then return end return __luau.unpack(__luau_r)end");
}

namespace {

// True when `e` is written on `line` (its text cannot reach a later one) and holds no function.
bool on_line(const AstExpr* e, std::uint32_t line) {
    if (e->location.line != line || e->kind == ExprKind::function) return false;
    if (const auto* t = e->as<AstExprTable>()) {
        if (t->end.line != line) return false;
        for (const AstTableItem& item : t->items)
            if (item.kind == TableItemKind::record && item.key_location.line != line) return false;
    }
    if (const auto* index = e->as<AstExprIndexName>(); index && index->index_location.line != line)
        return false;
    bool all = true;
    for_each_child(e, [&](const AstExpr* child) { all = all && on_line(child, line); });
    return all;
}

}  // namespace

bool Emitter::one_result_return(AstExprCall* call) {
    // A C function whose results a call takes as its last arguments cannot be stitched into a
    // trace: LuaJIT ends the trace there, and the rest of the function runs interpreted. Where
    // the function is the library's own, which gives one value, that value is returned as
    // such. Its arguments go into locals first, after the function, as the call reads them; the
    // call then stands where its last argument ends, so this is only done for calls on one line.
    constexpr std::size_t most_arguments = 8;
    auto slot = imports_.one_result_slot(*call);
    if (!slot || call->args.size() > most_arguments) return false;
    const std::uint32_t line = call->location.line;
    for (const AstExpr* arg : call->args)
        if (!on_line(arg, line)) return false;
    if (!call->args.empty() &&
        (call->args.back()->kind == ExprKind::call || call->args.back()->kind == ExprKind::varargs))
        return false;
    std::string args;
    for (std::size_t i = 0; i < call->args.size(); ++i) args += fmt::format(",__luau_a{}", i + 1);
    put("do local __luau_f");
    put(args);
    put("=");
    at(call->func->location);
    import_use(call->func, *slot);
    for (AstExpr* arg : call->args) {
        put(",");
        single(arg);
    }
    std::string_view values = args.empty() ? std::string_view{} : std::string_view{args}.substr(1);
    put(
        fmt::format(" if __luau_f==__luau_i{} then return(__luau_f({}))end "
                    "return __luau.all(__luau_f({}))end",
                    *slot + 1, values, values));
    return true;
}

void Emitter::stat_return(AstStatReturn* s) {
    if (counted_functions_.back()) {
        // The values first (a recursion in them goes a level deeper), then the level is left.
        put("return __luau.leave(__luau_d");
        if (!s->list.empty()) put(",");
        expr_list(s->list);
        put(")");
        return;
    }
    if (s->list.size() == 1 && s->list[0]->kind == ExprKind::if_else) {
        return_value(s->list[0]);
        return;
    }
    if (s->list.size() == 1 && s->list[0]->kind == ExprKind::call) {
        return_call(s->list[0]);
        return;
    }
    put("return");
    expr_list(s->list);
}

void Emitter::stat_assign(AstStatAssign* s) {
    if (s->vars.size() == 1 && s->values.size() == 1 && s->values[0]->kind == ExprKind::if_else &&
        (s->vars[0]->kind == ExprKind::local || s->vars[0]->kind == ExprKind::global)) {
        at(s->vars[0]->location);
        std::string name = s->vars[0]->kind == ExprKind::local
                               ? local_text(s->vars[0]->as<AstExprLocal>()->local)
                               : lua_name(s->vars[0]->as<AstExprGlobal>()->name);
        assign_value(name, s->values[0]);
        return;
    }
    if (s->vars.size() > 1 && assign_in_order(s)) return;
    for (std::size_t i = 0; i < s->vars.size(); ++i) {
        if (i) put(",");
        store_target_ = s->vars[i];
        expr(s->vars[i]);
    }
    store_target_ = nullptr;
    put("=");
    expr_list(s->values);
}

void Emitter::stat_compound(AstStatCompoundAssign* s) {
    auto apply = [&](auto&& emit_target) {
        if (s->op == BinaryOp::floor_div || s->op == BinaryOp::concat) {
            // Luau's number text and errors for concatenation come from the helper.
            put(s->op == BinaryOp::floor_div ? "__luau.idiv(" : "__luau.concat(");
            emit_target();
            put(",");
            expr(s->value);
            put(")");
            return;
        }
        if (text_guarded(s->op, s->var, s->value)) {
            TextOperand target{text_guard(s->var), s->var, [&] { emit_target(); }};
            TextOperand value{text_guard(s->value), s->value, [&] {
                                  put("(");
                                  expr(s->value);
                                  put(")");
                              }};
            text_step(&target, binary_op_text(s->op), value, false);
            return;
        }
        emit_target();
        put(binary_op_text(s->op));
        put("(");
        expr(s->value);
        put(")");
    };
    AstExpr* var = s->var;
    if (AstExpr * both[] = {var, s->value};
        s->op == BinaryOp::concat && var->kind == ExprKind::local && inline_concat(both)) {
        expr(var);
        put("=(");
        concat_inline(both);
        put("or");
        apply([&] { expr(var); });
        put(")");
        return;
    }
    if (var->kind == ExprKind::local || var->kind == ExprKind::global) {
        expr(var);
        put("=");
        apply([&] { expr(var); });
        return;
    }
    // The object and key are evaluated once, before the value, as Luau does.
    auto simple = [](const AstExpr* e) {
        return e->kind == ExprKind::local || e->kind == ExprKind::number ||
               e->kind == ExprKind::string || e->kind == ExprKind::boolean;
    };
    if (auto* index = var->as<AstExprIndexName>()) {
        if (index->expr->kind == ExprKind::local) {
            expr(var);
            put("=");
            apply([&] { expr(var); });
            return;
        }
        put("do local __luau_o=");
        expr(index->expr);
        put(";__luau_o");
        field(index->index);
        put("=");
        apply([&] {
            put("__luau_o");
            field(index->index);
        });
        put("end");
        return;
    }
    auto* index = var->as<AstExprIndexExpr>();
    if (index->expr->kind == ExprKind::local && simple(index->index)) {
        store_target_ = var;
        expr(var);
        store_target_ = nullptr;
        put("=");
        apply([&] { expr(var); });
        return;
    }
    put("do local __luau_o,__luau_k=");
    expr(index->expr);
    put(",");
    table_key(index->index, true);
    put(";__luau_o[__luau_k]=");
    apply([&] { put("__luau_o[__luau_k]"); });
    put("end");
}

}  // namespace luau
