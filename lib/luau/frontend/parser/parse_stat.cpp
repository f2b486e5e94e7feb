// Parser: statements.
#include <fmt/format.h>

#include "lib/luau/frontend/parser/parser.h"

namespace luau {
namespace {

// Turns tokens into statement nodes by recursive descent. parse_block_no_scope loops over
// parse_stat, which picks a parser from the current token, and compound statements come back to
// parse_block for their bodies. Words such as `type`, `const` and `continue` are ordinary names
// here, so they are recognised after an expression has been read. The parsers share the token
// position, the stack of visible locals, the recursion counter and two loop records: loop_depth on
// the top of functions_, and loop_continues_. What a method pushes or raises it must put back
// before it returns, and nodes take their lists from vectors copied into the arena.
bool block_follow(const Token& token) {
    return token.type == t_eof || token.type == t_else || token.type == t_elseif ||
           token.type == t_end || token.type == t_until;
}

bool is_lvalue(const AstExpr* expr) {
    // Const protects the name, not what it refers to: with `const t = {}`, `t = 1` is refused
    // here, while `t.x = 1` is an index_name and passes below.
    if (auto* local = expr->as<AstExprLocal>()) return !local->local->is_const;
    return expr->kind == ExprKind::global || expr->kind == ExprKind::index_expr ||
           expr->kind == ExprKind::index_name;
}

/// True when `values` give at least `count` values (a final call or `...` may give many).
bool enough_values(const std::vector<AstExpr*>& values, std::size_t count) {
    // The number of results of a final call or `...` is unknown while parsing, so it is accepted
    // for any count: `const a, b = f()` passes with one expression for two names. An empty list
    // skips this test, which also keeps back() valid.
    if (!values.empty() &&
        (values.back()->kind == ExprKind::call || values.back()->kind == ExprKind::varargs))
        return true;
    return values.size() == count;
}

std::optional<BinaryOp> compound_op(int type) {
    switch (type) {
        case t_add_assign:
            return BinaryOp::add;
        case t_sub_assign:
            return BinaryOp::sub;
        case t_mul_assign:
            return BinaryOp::mul;
        case t_div_assign:
            return BinaryOp::div;
        case t_floor_div_assign:
            return BinaryOp::floor_div;
        case t_mod_assign:
            return BinaryOp::mod;
        case t_pow_assign:
            return BinaryOp::pow;
        case t_concat_assign:
            return BinaryOp::concat;
        // An empty result tells parse_stat that the token is no compound operator, so it goes on
        // to the keyword checks.
        default:
            return std::nullopt;
    }
}

}  // namespace

AstStatBlock* Parser::parse_block() {
    // Locals declared inside the block lie above this mark, and restoring to it drops them while
    // keeping the outer ones.
    std::size_t locals = save_locals();
    AstStatBlock* block = parse_block_no_scope();
    restore_locals(locals);
    return block;
}

// Leaves the block's locals in scope, so the caller must save and restore them. parse_repeat
// depends on this for its condition.
AstStatBlock* Parser::parse_block_no_scope() {
    std::vector<AstStat*> body;
    Location start = current().begin;
    // The closing token is neither consumed nor checked against the opener. A `while` body stops
    // at a stray `until` too, and the caller's expect_match_end_and_consume has to deal with it.
    while (!block_follow(current())) {
        // Each statement counts one level, as in Luau: an empty block costs nothing.
        unsigned saved_recursion = recursion_;
        increment_recursion("block");
        AstStat* stat = parse_stat();
        // Restoring the counter keeps siblings from adding up: a thousand statements in a row cost
        // one level at a time, while nested blocks accumulate.
        recursion_ = saved_recursion;
        body.push_back(stat);
        // The semicolon is taken before the test below, so `return;` can be followed directly by
        // `end`.
        if (current().type == ';') next_token();
        // return, break and continue end their block.
        if (stat->kind == StatKind::return_ || stat->kind == StatKind::break_ ||
            stat->kind == StatKind::continue_)
            break;
    }
    AstStatBlock* block = node<AstStatBlock>(start);
    // The vector dies on return, so the node needs its own copy in the arena.
    block->body = arena_.copy(body);
    // The end is where the next token begins, so it takes in an optional semicolon and any space
    // before the closing word.
    block->end = current().begin;
    return block;
}

AstStat* Parser::parse_stat() {
    switch (current().type) {
        case t_if:
            return parse_if();
        case t_while:
            return parse_while();
        case t_do:
            return parse_do();
        case t_for:
            return parse_for();
        case t_repeat:
            return parse_repeat();
        case t_function:
            return parse_function_stat({});
        case t_local:
            return parse_local({}, false, {});
        case t_return:
            return parse_return();
        case t_break:
            return parse_break();
        case t_attribute:
        case t_attribute_open:
            return parse_attribute_stat();
        default:
            break;
    }
    Location start = current().begin;
    // A statement that starts with no reserved word must begin with an expression. What was read
    // and the token after it then decide between call, assignment and contextual keyword.
    AstExpr* expr = parse_primary_expr(true);
    if (expr->kind == ExprKind::call) {
        AstStatExpr* stat = node<AstStatExpr>(start);
        stat->expr = expr;
        return stat;
    }
    // Assignments are tested before the contextual keywords, so `type = 1` and `continue += 1`
    // still treat those words as variables. Calls such as `type(x)` have already returned above.
    if (current().type == ',' || current().type == '=') return parse_assignment(expr);
    if (auto op = compound_op(current().type)) return parse_compound_assignment(expr, *op);

    // Context-sensitive keywords: only a bare name can start these statements.
    std::string_view ident;
    // ident stays empty for anything but a bare name, so `a.type` cannot start an alias. Locals
    // are looked at as well, because a variable named `type` in scope must not disable the
    // statement.
    if (auto* global = expr->as<AstExprGlobal>()) ident = global->name;
    if (auto* local = expr->as<AstExprLocal>()) ident = local->local->name;
    if (ident == "type") return parse_type_alias(start, false);
    // `export` has been consumed as an expression, so `type` is the current token and has to be
    // skipped: parse_type_alias expects to start after it.
    if (ident == "export" && current().type == t_name && current().text == "type") {
        next_token();
        return parse_type_alias(start, true);
    }
    if (ident == "continue") return parse_continue(start);
    // `const x = 1` and `const function f()`: locals that are never assigned.
    if (ident == "const" && (current().type == t_name || current().type == t_function))
        return parse_local({}, true, start);
    // After an earlier failure a plain error node is enough; the message below would describe a
    // consequence and not the cause.
    if (failed_) return node<AstStatError>(start);
    return stat_error(start, "Incomplete statement: expected assignment or a function call");
}

AstStat* Parser::parse_if() {
    Location start = current().begin;
    next_token();  // if / elseif
    AstExpr* condition = parse_expr();
    // Copied before the token is consumed, so that a missing `end` can be matched to its opener.
    Token match_then = current();
    expect_and_consume(t_then, "if statement");
    AstStatBlock* then_body = parse_block();
    AstStatIf* stat = node<AstStatIf>(start);
    stat->condition = condition;
    stat->then_body = then_body;
    // An `elseif` becomes a nested AstStatIf in else_body. The recursive call consumes the word as
    // if it were `if`, and the innermost call reads the one `end` that closes the whole chain, so
    // this branch must not expect one.
    if (current().type == t_elseif) {
        stat->else_location = current().begin;
        unsigned saved = recursion_;
        increment_recursion("elseif");
        stat->else_body = parse_if();
        recursion_ = saved;
    } else {
        // `end` is matched to the nearest opener: `else` when there is one, otherwise `then`.
        Token match_else = match_then;
        if (current().type == t_else) {
            stat->else_location = current().begin;
            match_else = current();
            next_token();
            stat->else_body = parse_block();
        }
        expect_match_end_and_consume(t_end, match_else);
    }
    return stat;
}

AstStat* Parser::parse_while() {
    Location start = current().begin;
    next_token();
    AstExpr* condition = parse_expr();
    Token match_do = current();
    expect_and_consume(t_do, "while loop");
    bool has_continue = false;
    AstStatBlock* body = parse_loop_body(true, has_continue);
    expect_match_end_and_consume(t_end, match_do);
    AstStatWhile* stat = node<AstStatWhile>(start);
    stat->condition = condition;
    stat->body = body;
    stat->has_continue = has_continue;
    return stat;
}

// Parses a body with both loop records raised, then tells the caller whether a `continue` targets
// this very loop. In `while a do while b do continue end end` the stack is [false, false], becomes
// [false, true] at `continue`, and pops true for the inner loop and false for the outer.
AstStatBlock* Parser::parse_loop_body(bool scoped, bool& has_continue) {
    ++functions_.back().loop_depth;
    loop_continues_.push_back(false);
    // An unscoped body leaves its locals visible after the return, so a caller passing false must
    // restore them itself.
    AstStatBlock* body = scoped ? parse_block() : parse_block_no_scope();
    has_continue = loop_continues_.back();
    loop_continues_.pop_back();
    --functions_.back().loop_depth;
    return body;
}

AstStat* Parser::parse_repeat() {
    Location start = current().begin;
    Token match_repeat = current();
    next_token();
    // Saved here and not in the body parser, because the scope has to last until the condition
    // after `until` has been read.
    std::size_t locals = save_locals();
    bool has_continue = false;
    AstStatBlock* body = parse_loop_body(false, has_continue);
    expect_match_end_and_consume(t_until, match_repeat);
    // The condition sees the body's locals.
    AstExpr* condition = parse_expr();
    restore_locals(locals);
    AstStatRepeat* stat = node<AstStatRepeat>(start);
    stat->body = body;
    stat->condition = condition;
    stat->has_continue = has_continue;
    return stat;
}

AstStat* Parser::parse_do() {
    Location start = current().begin;
    Token match_do = current();
    next_token();
    AstStatBlock* body = parse_block();
    // parse_block starts a block at its first inner token. An explicit block is moved back to
    // cover the `do` word.
    body->location = start;
    body->has_do = true;
    expect_match_end_and_consume(t_end, match_do);
    return body;
}

AstStat* Parser::parse_for() {
    Location start = current().begin;
    next_token();
    // Both loop forms start with a binding, so it is read first, and the token after it selects
    // numeric or generic.
    Binding first = parse_binding();
    if (current().type == '=') {
        next_token();
        AstExpr* from = parse_expr();
        expect_and_consume(',', "index range");
        AstExpr* to = parse_expr();
        AstExpr* step = nullptr;
        if (current().type == ',') {
            next_token();
            step = parse_expr();
        }
        Token match_do = current();
        expect_and_consume(t_do, "for loop");
        std::size_t locals = save_locals();
        // Pushed after the range has been parsed, so in `for i = i, 10 do` the second `i` is an
        // outer variable. The mark is taken just before, so the restore removes the loop variable
        // too.
        AstLocal* var = push_local(first);
        bool has_continue = false;
        AstStatBlock* body = parse_loop_body(true, has_continue);
        restore_locals(locals);
        expect_match_end_and_consume(t_end, match_do);
        AstStatFor* stat = node<AstStatFor>(start);
        stat->var = var;
        stat->from = from;
        stat->to = to;
        stat->step = step;
        stat->body = body;
        stat->has_continue = has_continue;
        return stat;
    }
    std::vector<Binding> names{first};
    if (current().type == ',') {
        next_token();
        parse_binding_list(names, false, nullptr);
    }
    expect_and_consume(t_in, "for loop");
    std::vector<AstExpr*> values = parse_expr_list();
    Token match_do = current();
    expect_and_consume(t_do, "for loop");
    std::size_t locals = save_locals();
    std::vector<AstLocal*> vars;
    // The loop variables become visible after the value list, so `for k, v in pairs(v) do`
    // iterates over an outer `v`.
    for (const Binding& name : names) vars.push_back(push_local(name));
    bool has_continue = false;
    AstStatBlock* body = parse_loop_body(true, has_continue);
    restore_locals(locals);
    expect_match_end_and_consume(t_end, match_do);
    AstStatForIn* stat = node<AstStatForIn>(start);
    stat->vars = arena_.copy(vars);
    stat->values = arena_.copy(values);
    stat->body = body;
    stat->has_continue = has_continue;
    return stat;
}

AstStat* Parser::parse_function_stat(std::span<AstAttr> attributes) {
    Location start = current().begin;
    Token match_function = current();
    next_token();
    AstExpr* target = parse_name_expr("function name");
    unsigned saved = recursion_;
    while (current().type == '.') {
        Location op = current().begin;
        next_token();
        Name name = parse_index_name("field name", op);
        // Each step wraps the previous target: `function a.b.c()` goes from `a` to `a.b` to
        // `a.b.c`, with the location of the first name kept throughout.
        AstExprIndexName* index = node<AstExprIndexName>(target->location);
        index->expr = target;
        index->index = name.name;
        index->index_location = name.location;
        target = index;
        // This is a loop, but each dot makes the expression tree one level deeper, so it is
        // counted like recursion and given back after the name.
        increment_recursion("function name");
    }
    recursion_ = saved;
    bool has_self = false;
    // Tested once and after the dots, so a method name can only be the last part. It also sets
    // has_self for the function body.
    if (current().type == ':') {
        Location op = current().begin;
        next_token();
        Name name = parse_index_name("method name", op);
        AstExprIndexName* index = node<AstExprIndexName>(target->location);
        index->expr = target;
        index->index = name.name;
        index->index_location = name.location;
        index->op = ':';
        target = index;
        has_self = true;
    }
    // A const local cannot be the target of a function statement either.
    if (!is_lvalue(target))
        target = expr_error(target->location, "Assigned expression must be a variable or a field");
    AstExprFunction* func =
        parse_function_body(has_self, match_function, nullptr, nullptr, attributes);
    // `function f()` on a local assigns it: the local is no constant.
    if (auto* local = target->as<AstExprLocal>()) local->local->written = true;
    AstStatFunction* stat = node<AstStatFunction>(start);
    stat->name = target;
    stat->func = func;
    return stat;
}

// For a plain `local`, start is ignored and set from the current token. For a const, the caller
// must have consumed the word and pass its position.
AstStat* Parser::parse_local(std::span<AstAttr> attributes, bool is_const, Location start) {
    if (!is_const) {
        start = current().begin;
        next_token();  // local; `const` was read by the caller
    }
    if (current().type == t_function) {
        Token match_function = current();
        next_token();
        // Point "to close" messages at `local` when both words share a line.
        if (match_function.begin.line == start.line) match_function.begin.column = start.column;
        Name name = parse_name("variable name");
        // Passed by address, so that parse_function_body can supply the local that the statement
        // node stores below.
        AstLocal* local = nullptr;
        AstExprFunction* func =
            parse_function_body(false, match_function, &name, &local, attributes, is_const);
        AstStatLocalFunction* stat = node<AstStatLocalFunction>(start);
        stat->name = local;
        stat->func = func;
        return stat;
    }
    // Attributes belong to functions, so `@native local x = 1` ends here at `x`. Without
    // attributes, parsing goes on as an ordinary declaration.
    if (!attributes.empty())
        return stat_error(
            current().begin,
            fmt::format("Expected 'function' after local declaration with attribute, but "
                        "got {} instead",
                        token_text(current())));
    std::vector<Binding> names;
    parse_binding_list(names, false, nullptr);
    std::vector<AstExpr*> values;
    if (current().type == '=') {
        next_token();
        values = parse_expr_list();
    }
    // The new locals come into scope after their initializers.
    std::vector<AstLocal*> vars;
    // Pushing happens before the const check below, so the names are in scope for later statements
    // even when that check returns an error node.
    for (const Binding& name : names) {
        vars.push_back(push_local(name));
        vars.back()->is_const = is_const;
    }
    // `local a, b = 1` may leave names without a value, but a const cannot be given one later:
    // `const a, b = 1` has one value for two names and is refused, and so is `const a`.
    if (is_const && !enough_values(values, vars.size()))
        return stat_error(start, "Missing initializer in const declaration");
    AstStatLocal* stat = node<AstStatLocal>(start);
    stat->vars = arena_.copy(vars);
    stat->values = arena_.copy(values);
    return stat;
}

AstStat* Parser::parse_return() {
    Location start = current().begin;
    next_token();
    std::vector<AstExpr*> list;
    // A bare `return` before a closing word or `;` keeps an empty list. Without this test the
    // expression parser would be asked to read `end`.
    if (!block_follow(current()) && current().type != ';') list = parse_expr_list();
    AstStatReturn* stat = node<AstStatReturn>(start);
    stat->list = arena_.copy(list);
    return stat;
}

AstStat* Parser::parse_break() {
    Location start = current().begin;
    next_token();
    // The count belongs to the current function entry. The word is consumed first, so the parser
    // has moved on even when the break is refused.
    if (functions_.back().loop_depth == 0)
        return stat_error(start, "break statement must be inside a loop");
    return node<AstStatBreak>(start);
}

AstStat* Parser::parse_continue(Location start) {
    if (functions_.back().loop_depth == 0)
        return stat_error(start, "continue statement must be inside a loop");
    // Marks the innermost loop, whose entry parse_loop_body pops. The depth test above must come
    // first, because it ensures there is a loop entry to mark.
    loop_continues_.back() = true;
    return node<AstStatContinue>(start);
}

void Parser::add_attribute(std::vector<AstAttr>& attributes, std::string_view name,
                           Location location) {
    // An unknown name is reported and left out of the list, so later code sees just these three.
    if (name != "checked" && name != "native" && name != "deprecated") {
        report(location, fmt::format("Invalid attribute '@{}'", name));
        return;
    }
    for (const AstAttr& seen : attributes)
        if (seen.name == name)
            report(location, fmt::format("Cannot duplicate attribute '@{}'", name));
    attributes.push_back(AstAttr{name, location});
}

std::span<AstAttr> Parser::parse_attributes() {
    std::vector<AstAttr> attributes;
    // Both spellings can be mixed and add to one list: `@native @[checked, deprecated]` gives
    // three entries. The failed_ tests here and in the inner loop stop reading once an error has
    // been raised.
    while (!failed_ && (current().type == t_attribute || current().type == t_attribute_open)) {
        if (current().type == t_attribute) {
            add_attribute(attributes, current().text, current().begin);
            next_token();
            continue;
        }
        // @[name, name {arguments}, ...]: arguments are checked for syntax and dropped.
        Token open = current();
        next_token();
        while (!failed_) {
            Name name = parse_name("attribute name");
            add_attribute(attributes, name.name, name.location);
            if (current().type == '{') {
                parse_table_constructor();
            } else if (current().type == t_quoted_string || current().type == t_raw_string) {
                parse_string();
            } else if (current().type == '(') {
                Token paren = current();
                next_token();
                // Empty parentheses are allowed, so the expression list is read only when
                // something stands between them.
                if (current().type != ')') parse_expr_list();
                expect_match_and_consume(')', paren);
            }
            if (current().type != ',') break;
            next_token();
        }
        expect_match_and_consume(']', open);
    }
    return arena_.copy(attributes);
}

// Reads the attributes first, then hands them to the declaration that follows.
AstStat* Parser::parse_attribute_stat() {
    std::span<AstAttr> attributes = parse_attributes();
    switch (current().type) {
        case t_function:
            return parse_function_stat(attributes);
        case t_local:
            return parse_local(attributes, false, {});
        default:
            // `const` is a plain name token, so its text is compared. It is consumed here because
            // parse_local expects that for a const.
            if (current().type == t_name && current().text == "const") {
                Location start = current().begin;
                next_token();
                return parse_local(attributes, true, start);
            }
            if (failed_) return node<AstStatError>(current().begin);
            return stat_error(
                current().begin,
                fmt::format("Expected 'function', 'local function', 'const function', "
                            "'declare function' or a function type declaration "
                            "after attribute, but got {} instead",
                            token_text(current())));
    }
}

AstStat* Parser::parse_assignment(AstExpr* initial) {
    Location start = initial->location;
    // A bad target is replaced by an error expression, so the remaining targets and values can
    // still be parsed in their positions.
    if (!is_lvalue(initial))
        initial =
            expr_error(initial->location, "Assigned expression must be a variable or a field");
    std::vector<AstExpr*> vars{initial};
    while (current().type == ',') {
        next_token();
        AstExpr* expr = parse_primary_expr(true);
        if (!is_lvalue(expr))
            expr = expr_error(expr->location, "Assigned expression must be a variable or a field");
        vars.push_back(expr);
    }
    expect_and_consume('=', "assignment");
    // Marks bare locals as changed after their declaration. In `a, t.x = 1, 2` this applies to `a`
    // but not to `t`, whose field changes while the variable itself does not.
    for (AstExpr* var : vars)
        if (auto* local = var->as<AstExprLocal>()) local->local->written = true;
    // The number of values is not compared with the number of targets: `a, b = 1` yields two vars
    // and one value.
    std::vector<AstExpr*> values = parse_expr_list();
    AstStatAssign* stat = node<AstStatAssign>(start);
    stat->vars = arena_.copy(vars);
    stat->values = arena_.copy(values);
    return stat;
}

AstStat* Parser::parse_compound_assignment(AstExpr* initial, BinaryOp op) {
    Location start = initial->location;
    if (!is_lvalue(initial))
        initial =
            expr_error(initial->location, "Assigned expression must be a variable or a field");
    // Skips the operator token, which parse_stat has already translated into op.
    next_token();
    if (auto* local = initial->as<AstExprLocal>()) local->local->written = true;
    // Takes a single expression, unlike a plain assignment: in `a += 1, 2` the comma is left
    // unread.
    AstExpr* value = parse_expr();
    AstStatCompoundAssign* stat = node<AstStatCompoundAssign>(start);
    stat->op = op;
    stat->var = initial;
    stat->value = value;
    return stat;
}

// Starts after the word `type`, which the caller has read; start points at `type`, or at `export`
// when exported.
AstStat* Parser::parse_type_alias(Location start, bool exported) {
    if (current().type == t_function) {
        Token match_function = current();
        next_token();
        Name name = parse_name("type function name");
        std::size_t outer_depth = type_function_depth_;
        // Records how many functions are open before the body is parsed. The outer value is saved
        // and put back, so one type function inside another does not lose the enclosing mark.
        type_function_depth_ = functions_.size();
        AstExprFunction* body = parse_function_body(false, match_function, nullptr, nullptr, {});
        type_function_depth_ = outer_depth;
        AstStatTypeFunction* stat = node<AstStatTypeFunction>(start);
        stat->name = name.name;
        stat->body = body;
        stat->exported = exported;
        return stat;
    }
    Name name = parse_name("type name");
    std::span<AstGeneric> generics = parse_generic_list(true);
    expect_and_consume('=', "type alias");
    AstType* type = parse_type();
    AstStatTypeAlias* stat = node<AstStatTypeAlias>(start);
    stat->name = name.name;
    stat->generics = generics;
    stat->type = type;
    stat->exported = exported;
    return stat;
}

}  // namespace luau
