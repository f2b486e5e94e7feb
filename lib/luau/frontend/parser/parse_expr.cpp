// Parser: expressions and function bodies.
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/base/enum_table.h"
#include "lib/luau/frontend/parser/parser.h"
#include "lib/luau/frontend/parser/string_escapes.h"

namespace luau {
namespace {

// Binding strengths of one binary operator. parse_expr(limit) takes the operator when left is
// above its limit and parses the right operand with right as the new limit. Equal numbers group to
// the left, a right below left groups to the right: 2 ^ 3 ^ 2 reads 3 with limit 9, and since 10 >
// 9 the second `^` joins the right operand.
struct Priority {
    BinaryOp label;
    unsigned left;
    unsigned right;
};

// Above every binary operator but `^`: -a * b is (-a) * b because 7 is not above 8, and -a ^ b is
// -(a ^ b) because 10 is.
constexpr unsigned unary_priority = 8;

// Indexed by BinaryOp; `^` and `..` are right associative.
constexpr Priority binary_priority[] = {
    {BinaryOp::add, 6, 6},     {BinaryOp::sub, 6, 6},           {BinaryOp::mul, 7, 7},
    {BinaryOp::div, 7, 7},     {BinaryOp::floor_div, 7, 7},     {BinaryOp::mod, 7, 7},
    {BinaryOp::pow, 10, 9},    {BinaryOp::concat, 5, 4},        {BinaryOp::not_equal, 3, 3},
    {BinaryOp::equal, 3, 3},   {BinaryOp::less, 3, 3},          {BinaryOp::less_equal, 3, 3},
    {BinaryOp::greater, 3, 3}, {BinaryOp::greater_equal, 3, 3}, {BinaryOp::and_, 2, 2},
    {BinaryOp::or_, 1, 1},
};
// parse_expr() indexes the table by the operator's enum value, so a row out of place would
// silently give an operator the priorities of another.
static_assert(base::enum_table_in_order<BinaryOp>(binary_priority));

std::optional<BinaryOp> binary_op(int type) {
    switch (type) {
        case '+':
            return BinaryOp::add;
        case '-':
            return BinaryOp::sub;
        case '*':
            return BinaryOp::mul;
        case '/':
            return BinaryOp::div;
        case t_floor_div:
            return BinaryOp::floor_div;
        case '%':
            return BinaryOp::mod;
        case '^':
            return BinaryOp::pow;
        case t_dot2:
            return BinaryOp::concat;
        case t_not_equal:
            return BinaryOp::not_equal;
        case t_equal:
            return BinaryOp::equal;
        case '<':
            return BinaryOp::less;
        case t_less_equal:
            return BinaryOp::less_equal;
        case '>':
            return BinaryOp::greater;
        case t_greater_equal:
            return BinaryOp::greater_equal;
        case t_and:
            return BinaryOp::and_;
        case t_or:
            return BinaryOp::or_;
        default:
            return std::nullopt;
    }
}

// True when second starts one column after first on the same line. It suits only first tokens of
// one character, such as '&', '|' and '!'; in `& &` the space between makes the columns differ by
// 2.
bool adjacent(const Token& first, const Token& second) {
    return first.begin.line == second.begin.line && first.begin.column + 1 == second.begin.column;
}

/// Reads an integer literal body in base 2 or 16; false when a digit is out of place. Values
/// past 64 bits saturate, as the reference compiler's conversion does.
bool parse_integer(std::string_view digits, int base, double& result) {
    if (digits.empty()) return false;
    unsigned long long value = 0;
    bool overflow = false;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) return false;
        // Tests before multiplying whether value * base + digit would pass 2^64 - 1. The flag
        // stays set, so later digits cannot undo it, though the scan goes on to reject a bad
        // digit. Seventeen hexadecimal F digits set it at the last one, and the result is 2^64 as
        // a double.
        if (value > (~0ULL - static_cast<unsigned>(digit)) / static_cast<unsigned>(base))
            overflow = true;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    result = overflow ? static_cast<double>(~0ULL) : static_cast<double>(value);
    return true;
}

}  // namespace

std::optional<double> parse_number_text(std::string_view text);

/// The value of a Luau number literal (underscores allowed); nullopt when malformed.
std::optional<double> parse_number_text(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '_') clean.push_back(c);
    double value = 0;
    // A prefix needs at least one character after it; a bare `0x` or `0b` falls through and is
    // turned down by the character check below, as 'x' and 'b' are not in its set.
    if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'b' || clean[1] == 'B')) {
        if (!parse_integer(std::string_view(clean).substr(2), 2, value)) return std::nullopt;
        return value;
    }
    if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'x' || clean[1] == 'X')) {
        if (!parse_integer(std::string_view(clean).substr(2), 16, value)) return std::nullopt;
        return value;
    }
    // Decimal literals: digits, one '.', an exponent; strtod also takes words like "inf", which a
    // lexed number (starting with a digit or '.') cannot be.
    for (char c : clean)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    char* end = nullptr;
    value = std::strtod(clean.c_str(), &end);
    // strtod stops at the first character it cannot use, so stopping short means a malformed
    // literal: in `1..2` it takes `1.` and leaves `.2`, and in `1e` it leaves the `e`.
    if (end != clean.c_str() + clean.size()) return std::nullopt;
    return value;
}

namespace {

enum class IntegerParse { ok, malformed, overflow };

// The value of an integer literal without its underscores (`123i`, `0xFFi`, `0b101i`): decimal
// ones must fit a signed 64-bit integer, hexadecimal and binary ones are bit patterns of the
// whole unsigned range.
IntegerParse parse_integer_literal(const std::string& text, std::int64_t& result) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    bool binary = text.size() > 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B');
    const char* start = binary ? text.c_str() + 2 : text.c_str();
    // The first prefix is already cut off here, so a strtoull that knows `0b` itself would
    // otherwise accept `0b0b1i`.
    if (binary && start[0] == '0' && (start[1] == 'b' || start[1] == 'B'))
        return IntegerParse::malformed;
    char* end = nullptr;
    errno = 0;
    if (hex || binary) {
        unsigned long long value = std::strtoull(start, &end, hex ? 16 : 2);
        // Exactly one `i` must follow the digits and end the text. This is tested before the
        // range, so a literal that is both misspelled and too large counts as malformed.
        if (end == start || *end != 'i' || end[1] != '\0') return IntegerParse::malformed;
        if (errno == ERANGE) return IntegerParse::overflow;
        // The cast keeps the bits: `0xFFFFFFFFFFFFFFFFi` becomes -1.
        result = static_cast<std::int64_t>(value);
        return IntegerParse::ok;
    }
    long long value = std::strtoll(start, &end, 10);
    if (end == start || *end != 'i' || end[1] != '\0') return IntegerParse::malformed;
    if (errno == ERANGE) return IntegerParse::overflow;
    result = value;
    return IntegerParse::ok;
}

}  // namespace

// Called where a binary operator may stand. The lexer has no token for `&&`, `||` or `!=`, so each
// arrives as two single characters, which must touch to be taken for a slip. No token is consumed
// here; binary_op() then gives nullopt for the first one, which ends the operator loop in
// parse_expr().
void Parser::check_binary_confusables() {
    const Token& first = current();
    if (first.type != '&' && first.type != '|' && first.type != '!') return;
    const Token& second = lookahead();
    if (first.type == '&' && second.type == '&' && adjacent(first, second))
        report(first.begin, "Unexpected '&&'; did you mean 'and'?");
    else if (first.type == '|' && second.type == '|' && adjacent(first, second))
        report(first.begin, "Unexpected '||'; did you mean 'or'?");
    else if (first.type == '!' && second.type == '=' && adjacent(first, second))
        report(first.begin, "Unexpected '!='; did you mean '~='?");
}

// Precedence climbing: reads one operand, with its unary operator if it has one, then takes binary
// operators as long as they bind tighter than limit. In 1 + 2 * 3 with limit 0, `+` (6) is taken,
// its right side is parsed with limit 6, and `*` (7) joins 2 and 3 there. The lowest priority is
// 1, so limit 0 accepts every binary operator.
AstExpr* Parser::parse_expr(unsigned limit) {
    unsigned saved = recursion_;
    increment_recursion("expression");
    Location start = current().begin;
    AstExpr* expr = nullptr;
    std::optional<UnaryOp> unary;
    if (current().type == t_not)
        unary = UnaryOp::not_;
    else if (current().type == '-')
        unary = UnaryOp::minus;
    else if (current().type == '#')
        unary = UnaryOp::len;
    else if (current().type == '!') {
        report(start, "Unexpected '!'; did you mean 'not'?");
        unary = UnaryOp::not_;
    }
    if (unary) {
        next_token();
        AstExpr* operand = parse_expr(unary_priority);
        AstExprUnary* node_unary = node<AstExprUnary>(start);
        node_unary->op = *unary;
        node_unary->expr = operand;
        expr = node_unary;
    } else {
        expr = parse_assertion_expr();
    }
    check_binary_confusables();
    std::optional<BinaryOp> op = binary_op(current().type);
    while (op && binary_priority[base::enum_index(*op)].left > limit) {
        next_token();
        AstExpr* right = parse_expr(binary_priority[base::enum_index(*op)].right);
        AstExprBinary* binary = node<AstExprBinary>(start);
        binary->op = *op;
        binary->left = expr;
        binary->right = right;
        // The tree so far becomes the left operand of the next operator, which is what makes a - b
        // - c mean (a - b) - c.
        expr = binary;
        check_binary_confusables();
        op = binary_op(current().type);
        // The loop builds a tree as deep as the chain is long.
        increment_recursion("expression");
    }
    // Gives back the depth counted for this expression, so that expressions next to each other do
    // not add up.
    recursion_ = saved;
    return expr;
}

// Sits below the unary and binary level, so `::` binds tighter than both: -x :: T asserts x first
// and then negates. One assertion is read per operand; a second `::` is left to the caller.
AstExpr* Parser::parse_assertion_expr() {
    Location start = current().begin;
    AstExpr* expr = parse_simple_expr();
    if (current().type == t_double_colon) {
        next_token();
        AstType* type = parse_type();
        AstExprTypeAssertion* assertion = node<AstExprTypeAssertion>(start);
        assertion->expr = expr;
        assertion->type = type;
        return assertion;
    }
    return expr;
}

AstExpr* Parser::parse_simple_expr() {
    Location start = current().begin;
    std::span<AstAttr> attributes;
    if (current().type == t_attribute || current().type == t_attribute_open) {
        attributes = parse_attributes();
        if (current().type != t_function)
            return expr_error(start,
                              fmt::format("Expected 'function' declaration after attribute, but "
                                          "got {} instead",
                                          token_text(current())));
    }
    switch (current().type) {
        case t_nil:
            next_token();
            return node<AstExprNil>(start);
        case t_true:
        case t_false: {
            AstExprBool* value = node<AstExprBool>(start);
            value->value = current().type == t_true;
            next_token();
            return value;
        }
        case t_function: {
            // A copy, since parse_function_body() needs the keyword's token when it matches the
            // closing `end`, long after current() has moved on.
            Token match_function = current();
            next_token();
            return parse_function_body(false, match_function, nullptr, nullptr, attributes);
        }
        case t_number:
            return parse_number();
        case t_raw_string:
        case t_quoted_string:
            return parse_string();
        case t_interp_begin:
        case t_interp_simple:
            return parse_interp_string();
        case t_broken_string:
            next_token();
            return expr_error(start, "Malformed string; did you forget to finish it?");
        case t_broken_interp_double_brace:
            next_token();
            return expr_error(
                start,
                "Double braces are not permitted within interpolated strings; did you "
                "mean '\\{'?");
        case t_dot3:
            // Only the innermost function counts: a function without `...` cannot use the varargs
            // of the one around it.
            if (functions_.back().vararg) {
                next_token();
                return node<AstExprVarargs>(start);
            }
            next_token();
            return expr_error(start, "Cannot use '...' outside of a vararg function");
        case '{':
            return parse_table_constructor();
        case t_if:
            return parse_if_else_expr();
        default:
            return parse_primary_expr(false);
    }
}

// Reads a prefix, then wraps it in one index or call node per suffix, so a.b[1]:c() becomes a call
// of `:c` on the element [1] of a.b. Every node takes the location of the prefix. The loop ends at
// the first token that is no suffix, or once parsing has failed.
AstExpr* Parser::parse_primary_expr(bool as_statement) {
    AstExpr* expr = parse_prefix_expr();
    unsigned saved = recursion_;
    for (;;) {
        int type = current().type;
        if (type == '.') {
            Location op = current().begin;
            next_token();
            Name name = parse_index_name(nullptr, op);
            AstExprIndexName* index = node<AstExprIndexName>(expr->location);
            index->expr = expr;
            index->index = name.name;
            index->index_location = name.location;
            expr = index;
        } else if (type == '[') {
            Token match_bracket = current();
            next_token();
            AstExpr* key = parse_expr();
            expect_match_and_consume(']', match_bracket);
            AstExprIndexExpr* index = node<AstExprIndexExpr>(expr->location);
            index->expr = expr;
            index->index = key;
            expr = index;
        } else if (type == ':') {
            Location op = current().begin;
            next_token();
            Name name = parse_index_name("method name", op);
            AstExprIndexName* index = node<AstExprIndexName>(expr->location);
            index->expr = expr;
            index->index = name.name;
            index->index_location = name.location;
            index->op = ':';
            // The lexer gives `<<` as two '<' tokens, so one token of lookahead tells type
            // arguments from a comparison.
            if (current().type == '<' && lookahead().type == '<') parse_type_instantiation();
            expr = parse_function_args(index, true);
        } else if (type == '(') {
            // Within an expression, a '(' on a new line is reported and left unread. As a
            // statement it goes on to parse_function_args(), which makes the same report and then
            // still reads the arguments.
            if (!as_statement && previous_end_line() != current().begin.line) {
                report(
                    current().begin,
                    "Ambiguous syntax: this looks like an argument list for a function call, but "
                    "could also be a start of new statement; use ';' to separate statements");
                break;
            }
            expr = parse_function_args(expr, false);
        } else if (type == '{' || type == t_raw_string || type == t_quoted_string) {
            expr = parse_function_args(expr, false);
        } else if (type == '<' && lookahead().type == '<') {
            // f<<T>>: explicit type arguments, for the checker only.
            parse_type_instantiation();
        } else {
            break;
        }
        if (failed_) break;
        // The loop builds a tree as deep as the chain is long.
        increment_recursion("expression");
    }
    recursion_ = saved;
    return expr;
}

// The parsed types are dropped; the call node receives nothing from them. Callers must have seen
// both '<' tokens, since the first is skipped here without a check.
void Parser::parse_type_instantiation() {
    next_token();  // the first '<'; parse_type_params reads from the second to the first '>'
    parse_type_params();
    expect_and_consume('>', "type instantiation");
}

AstExpr* Parser::parse_prefix_expr() {
    if (current().type == '(') {
        Location start = current().begin;
        Token match_paren = current();
        next_token();
        AstExpr* inner = parse_expr();
        if (current().type != ')') {
            expect_match_and_consume_fail(
                ')', match_paren,
                current().type == '=' ? "; did you mean to use '{' when defining a table?" : "");
        } else {
            next_token();
        }
        // The parentheses stay in the tree because they matter to the language: (f()) yields
        // exactly one value, while f() may yield several.
        AstExprGroup* group = node<AstExprGroup>(start);
        group->expr = inner;
        return group;
    }
    return parse_name_expr("expression");
}

// Resolves the name while parsing: local_names_ gives the local in sight, and a missing or null
// entry makes the name a global. parse_function_body() pushes and restores locals around a body,
// so the answer depends on where the parser stands and cannot be worked out later from the map.
AstExpr* Parser::parse_name_expr(const char* context) {
    auto name = parse_name_opt(context);
    if (!name) return node<AstExprError>(current().begin);
    if (auto found = local_names_.find(name->name); found != local_names_.end() && found->second) {
        // Type functions run in the type checker, apart from the script's own locals.
        if (found->second->function_depth < type_function_depth_)
            return expr_error(name->location,
                              fmt::format("Type function cannot reference outer local '{}'",
                                          found->second->name));
        AstExprLocal* local = node<AstExprLocal>(name->location);
        local->local = found->second;
        // The innermost function has depth functions_.size() - 1. With three functions open that
        // is 2, so a local of depth 2 is its own and one of depth 0 or 1 is captured from outside.
        local->upvalue = found->second->function_depth != functions_.size() - 1;
        return local;
    }
    AstExprGlobal* global = node<AstExprGlobal>(name->location);
    global->name = name->name;
    return global;
}

// Builds the call for the three argument forms: a list in parentheses, one table or one string.
// The call node is made first; when no form matches, an error node is returned in its place.
AstExpr* Parser::parse_function_args(AstExpr* func, bool method) {
    AstExprCall* call = node<AstExprCall>(func->location);
    call->func = func;
    call->method = method;
    if (current().type == '(') {
        if (previous_end_line() != current().begin.line)
            report(
                current().begin,
                "Ambiguous syntax: this looks like an argument list for a function call, but could "
                "also be a start of new statement; use ';' to separate statements");
        Token match_paren = current();
        next_token();
        std::vector<AstExpr*> args;
        if (current().type != ')') args = parse_expr_list();
        expect_match_and_consume(')', match_paren);
        call->args = arena_.copy(args);
        return call;
    }
    if (current().type == '{') {
        std::vector<AstExpr*> args{parse_table_constructor()};
        call->args = arena_.copy(args);
        return call;
    }
    if (current().type == t_raw_string || current().type == t_quoted_string) {
        std::vector<AstExpr*> args{parse_string()};
        call->args = arena_.copy(args);
        return call;
    }
    if (method && current().begin.line != previous_end_line())
        return expr_error(func->location, "Expected function call arguments after '('");
    return expr_error(
        func->location,
        fmt::format("Expected '(', '{{' or <string> when parsing function call, got {}",
                    token_text(current())));
}

std::vector<AstExpr*> Parser::parse_expr_list() {
    std::vector<AstExpr*> result{parse_expr()};
    while (current().type == ',') {
        next_token();
        // After the report for `f(a,)` the ')' stays unread, so the caller can still match it with
        // its opening parenthesis.
        if (current().type == ')') {
            report(current().begin, "Expected expression after ',' but got ')' instead");
            break;
        }
        result.push_back(parse_expr());
    }
    return result;
}

AstExpr* Parser::parse_table_constructor() {
    Location start = current().begin;
    Token match_brace = current();
    expect_and_consume('{', "table literal");
    std::vector<AstTableItem> items;
    std::uint32_t last_indent = 0;
    while (current().type != '}' && !failed_) {
        // The column at which this item starts, used below to recognize a forgotten comma: the
        // next item begins with a name or '[' in the same column, usually one line further down.
        last_indent = current().begin.column;
        AstTableItem item;
        if (current().type == '[') {
            Token match_bracket = current();
            next_token();
            item.kind = TableItemKind::general;
            item.key_location = match_bracket.begin;
            item.key = parse_expr();
            expect_match_and_consume(']', match_bracket);
            expect_and_consume('=', "table field");
            item.value = parse_expr();
        } else if (current().type == t_name && lookahead().type == '=') {
            // One token of lookahead separates `a = 1` from a list item that starts with a name.
            // `a == b` is a list item, since the lexer gives '==' its own type.
            Name name = parse_name("table field");
            expect_and_consume('=', "table field");
            item.kind = TableItemKind::record;
            item.name = name.name;
            item.key_location = name.location;
            item.value = parse_expr();
        } else {
            item.kind = TableItemKind::list;
            item.value = parse_expr();
        }
        items.push_back(item);
        if (current().type == ',' || current().type == ';') {
            next_token();
        } else if ((current().type == '[' || current().type == t_name) &&
                   current().begin.column == last_indent) {
            report(current().begin, "Expected ',' after table constructor element");
        } else if (current().type != '}') {
            break;
        }
    }
    AstExprTable* table = node<AstExprTable>(start);
    table->end = current().begin;
    expect_match_and_consume('}', match_brace);
    table->items = arena_.copy(items);
    return table;
}

// Also handles `elseif` by calling itself with that token current: `if a then 1 elseif b then 2
// else 3` becomes a node whose false branch is another such node. Every chain has to end in
// `else`, as the expression needs a value on each path.
AstExpr* Parser::parse_if_else_expr() {
    Location start = current().begin;
    next_token();  // if / elseif
    AstExpr* condition = parse_expr();
    expect_and_consume(t_then, "if then else expression");
    AstExpr* true_expr = parse_expr();
    AstExpr* false_expr = nullptr;
    if (current().type == t_elseif) {
        unsigned saved = recursion_;
        increment_recursion("expression");
        false_expr = parse_if_else_expr();
        recursion_ = saved;
    } else {
        expect_and_consume(t_else, "if then else expression");
        false_expr = parse_expr();
    }
    AstExprIfElse* expr = node<AstExprIfElse>(start);
    expr->condition = condition;
    expr->true_expr = true_expr;
    expr->false_expr = false_expr;
    return expr;
}

// Decodes into scratch_, which the next string overwrites, and returns a copy in the arena.
// Nullopt means a malformed escape in a quoted string; long strings have no failure path here.
std::optional<std::string_view> Parser::parse_string_content(const Token& token) {
    if (token.type == t_raw_string) {
        decode_long_string(token.text, scratch_);
    } else if (!decode_quoted_string(token.text, scratch_)) {
        return std::nullopt;
    }
    return arena_.copy(scratch_);
}

AstExpr* Parser::parse_string() {
    Location start = current().begin;
    auto value = parse_string_content(current());
    next_token();
    if (!value) return expr_error(start, "String literal contains malformed escape sequence");
    AstExprString* expr = node<AstExprString>(start);
    expr->value = *value;
    return expr;
}

// Alternates text sections and expressions until a section that ends the string. strings therefore
// ends up one longer than exprs: `a{x}b` gives "a" and "b" around x, and `a` without braces gives
// one string and no expression.
AstExpr* Parser::parse_interp_string() {
    Location start = current().begin;
    std::vector<std::string_view> strings;
    std::vector<AstExpr*> exprs;
    for (;;) {
        Token part = current();
        if (!decode_quoted_string(part.text, scratch_)) {
            next_token();
            return expr_error(start,
                              "Interpolated string literal contains malformed escape sequence");
        }
        // Copied at once, since an expression inside the braces may hold strings of its own that
        // reuse scratch_.
        strings.push_back(arena_.copy(scratch_));
        next_token();
        if (part.type == t_interp_end || part.type == t_interp_simple) break;
        // What follows the '{' must start an expression. A middle or end section right here means
        // the braces were empty, as in `a{}b`.
        switch (current().type) {
            case t_interp_mid:
            case t_interp_end:
                return expr_error(part.begin,
                                  "Malformed interpolated string, expected expression inside '{}'");
            case t_broken_string:
                return expr_error(part.begin,
                                  "Malformed interpolated string; did you forget to add a '`'?");
            default:
                exprs.push_back(parse_expr());
        }
        switch (current().type) {
            case t_interp_begin:
            case t_interp_mid:
            case t_interp_end:
                break;
            // Occurs when a later section holds `{{`, as in `a{x}b{{`; when the string begins with
            // such a section, parse_simple_expr() meets this token first.
            case t_broken_interp_double_brace:
                return expr_error(
                    part.begin,
                    "Double braces are not permitted within interpolated strings; did "
                    "you mean '\\{'?");
            case t_broken_string:
                return expr_error(part.begin,
                                  "Malformed interpolated string; did you forget to add a '}'?");
            default:
                if (failed_) return node<AstExprError>(start);
                return expr_error(part.begin, fmt::format("Malformed interpolated string, got {}",
                                                          token_text(current())));
        }
    }
    AstExprInterpString* expr = node<AstExprInterpString>(start);
    expr->strings = arena_.copy(strings);
    expr->exprs = arena_.copy(exprs);
    return expr;
}

AstExpr* Parser::parse_number() {
    Location start = current().begin;
    std::string clean;
    for (char c : current().text)
        if (c != '_') clean.push_back(c);
    // The suffix is looked for without underscores, and it decides the kind: `0xFFi` is an
    // integer, `0xFF` a number. parse_number_text() gets the raw text, since it strips underscores
    // itself.
    if (!clean.empty() && clean.back() == 'i') {
        std::int64_t value = 0;
        IntegerParse parsed = parse_integer_literal(clean, value);
        next_token();
        if (parsed == IntegerParse::malformed) return expr_error(start, "Malformed integer");
        if (parsed == IntegerParse::overflow) return expr_error(start, "Integer overflow");
        AstExprInteger* expr = node<AstExprInteger>(start);
        expr->value = value;
        has_integers_ = true;
        return expr;
    }
    auto value = parse_number_text(current().text);
    next_token();
    if (!value) return expr_error(start, "Malformed number");
    AstExprNumber* expr = node<AstExprNumber>(start);
    expr->value = *value;
    return expr;
}

// Parses from the generics to the closing `end`. With local_name set, the function is declared as
// a local that is handed back through local_out, which then must not be null. The parameters are
// read first as plain bindings and turned into locals only once the new function state is on
// functions_.
AstExprFunction* Parser::parse_function_body(bool has_self, const Token& match_function,
                                             const Name* local_name, AstLocal** local_out,
                                             std::span<AstAttr> attributes, bool const_name) {
    AstExprFunction* func = node<AstExprFunction>(match_function.begin);
    func->attributes = attributes;
    func->generics = parse_generic_list(false);
    Token match_paren = current();
    expect_and_consume('(', "function");
    std::vector<Binding> args;
    bool vararg = false;
    if (current().type != ')') vararg = parse_binding_list(args, true, &func->vararg_annotation);
    expect_match_and_consume(')', match_paren);
    if (current().type == ':' || current().type == t_skinny_arrow) {
        if (current().type == t_skinny_arrow)
            report(current().begin,
                   "Function return type annotations are written after ':' instead of '->'");
        next_token();
        unsigned saved = recursion_;
        func->return_annotation = parse_return_type();
        if (current().type == ',')
            report(
                current().begin,
                "Expected a statement, got ','; did you forget to wrap the list of return types in "
                "parentheses?");
        recursion_ = saved;
    }
    // Declared after the signature and before the body, so the body can call the function by name.
    // It also precedes save_locals(), so restore_locals() at the end leaves the name in place for
    // the code after the function.
    if (local_name) {
        *local_out = push_local(Binding{*local_name, nullptr});
        (*local_out)->is_const = const_name;
    }
    std::size_t locals = save_locals();
    most_visible_locals_ = std::max(most_visible_locals_, locals);
    // From here on the body counts as the innermost function: its vararg flag decides whether
    // `...` is allowed, and the depth test in parse_name_expr() marks outer locals as upvalues.
    // The state is popped before any code after the function is parsed.
    functions_.push_back(FunctionState{vararg, 0});
    // self becomes a local before the written parameters and stays out of func->args.
    if (has_self) func->self = push_local(Binding{Name{"self", match_function.begin}, nullptr});
    std::vector<AstLocal*> arg_locals;
    for (const Binding& arg : args) arg_locals.push_back(push_local(arg));
    func->args = arena_.copy(arg_locals);
    func->vararg = vararg;
    func->body = parse_block();
    functions_.pop_back();
    restore_locals(locals);
    func->end = current().begin;
    expect_match_end_and_consume(t_end, match_function);
    return func;
}

}  // namespace luau
