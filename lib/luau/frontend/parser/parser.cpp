// Parser core: tokens, errors, names and locals.
#include "lib/luau/frontend/parser/parser.h"

#include <fmt/format.h>

#include <algorithm>

namespace luau {
namespace {

// Deeper nesting is refused with an error instead of exhausting the stack.
constexpr unsigned recursion_limit = 1000;

}  // namespace

// The parser is gone when this returns, but the nodes live in the caller's arena, which must
// outlive the returned root.
ParseResult parse(std::string_view source, Arena& arena) {
    Parser parser(source, arena);
    return parser.parse_chunk();
}

Parser::Parser(std::string_view source, Arena& arena) : lexer_(source), arena_(arena) {}

// Runs once per parser, since the errors are moved out into the result. The outermost function
// state must be pushed before any local is declared, because push_local() subtracts one from the
// stack size; locals of the main chunk thus get depth 0.
ParseResult Parser::parse_chunk() {
    functions_.push_back(FunctionState{true, 0});
    AstStatBlock* root = parse_block();
    // parse_block() can stop at a token it doesn't know how to continue with, so anything but the
    // end of input is an error here.
    if (current().type != t_eof) expect_and_consume_fail(t_eof, nullptr);
    functions_.pop_back();
    return ParseResult{root, std::move(errors_), most_visible_locals_, has_integers_,
                       deepest_recursion_};
}

// ---- Tokens and errors ---------------------------------------------------------------------

void Parser::next_token() {
    // After an error the lexer stays put, so callers can unwind through their remaining steps
    // without reading further.
    if (failed_) return;
    lexer_.next();
}

// Keeps the first error only; later calls return at once, so follow-on errors from unwinding code
// never show and errors_ holds at most one entry. eof_ is rebuilt at the position of the token
// where lexing stopped, not at the error's own location.
void Parser::report(Location location, std::string message) {
    if (failed_) return;
    errors_.push_back(ParseError{location, std::move(message)});
    failed_ = true;
    eof_ = Token{};
    eof_.begin = lexer_.current().begin;
    eof_.end_line = lexer_.current().end_line;
}

// The node lets the caller return a non-null expression after a failure.
AstExpr* Parser::expr_error(Location location, std::string message) {
    report(location, std::move(message));
    return node<AstExprError>(location);
}

AstStat* Parser::stat_error(Location location, std::string message) {
    report(location, std::move(message));
    return node<AstStatError>(location);
}

void Parser::expect_and_consume_fail(int type, const char* context) {
    std::string expected = token_type_text(type);
    std::string got = token_text(current());
    if (context)
        report(current().begin,
               fmt::format("Expected {} when parsing {}, got {}", expected, context, got));
    else
        report(current().begin, fmt::format("Expected {}, got {}", expected, got));
}

// On a mismatch nothing is consumed. Callers may ignore the result, since the error is already
// recorded.
bool Parser::expect_and_consume(int type, const char* context) {
    if (current().type != type) {
        expect_and_consume_fail(type, context);
        return false;
    }
    next_token();
    return true;
}

void Parser::expect_match_and_consume_fail(int type, const Token& begin, std::string_view extra) {
    std::string expected = token_type_text(type);
    std::string match = token_text(begin, false);
    std::string got = token_text(current());
    // An opener on the same line is identified by its column, because the line would tell the
    // reader nothing; otherwise its line is given.
    if (current().begin.line == begin.begin.line)
        report(current().begin, fmt::format("Expected {} (to close {} at column {}), got {}{}",
                                            expected, match, begin.begin.column, got, extra));
    else
        report(current().begin, fmt::format("Expected {} (to close {} at line {}), got {}{}",
                                            expected, match, begin.begin.line, got, extra));
}

bool Parser::expect_match_and_consume(int type, const Token& begin) {
    if (current().type != type) {
        expect_match_and_consume_fail(type, begin);
        return false;
    }
    next_token();
    return true;
}

bool Parser::expect_match_end_and_consume(int type, const Token& begin) {
    if (current().type != type) {
        // Only a suspect opened on a later line than this opener can lie inside it and have taken
        // its closer. A type of t_eof means that none is recorded.
        if (end_mismatch_suspect_.type != t_eof &&
            end_mismatch_suspect_.begin.line > begin.begin.line) {
            std::string suggestion = fmt::format("; did you forget to close {} at line {}?",
                                                 token_text(end_mismatch_suspect_, false),
                                                 end_mismatch_suspect_.begin.line);
            expect_match_and_consume_fail(type, begin, suggestion);
        } else {
            expect_match_and_consume_fail(type, begin);
        }
        return false;
    }
    // A closing token on another line and column than its opener hints at misleading
    // indentation; remember the most recent one to point at it if a later match fails.
    if (current().begin.line != begin.begin.line && current().begin.column != begin.begin.column &&
        end_mismatch_suspect_.begin.line < begin.begin.line)
        end_mismatch_suspect_ = begin;
    next_token();
    return true;
}

// Only raises the counter; callers save recursion_ and restore it. Depth 1000 passes and 1001 is
// reported, or less if the stack runs out first. The deepest value is updated before the check, so
// it includes the level that failed.
void Parser::increment_recursion(const char* context) {
    ++recursion_;
    deepest_recursion_ = std::max(deepest_recursion_, recursion_);
    if (recursion_ > recursion_limit || stack_.exhausted())
        report(current().begin,
               fmt::format(
                   "Exceeded allowed recursion depth; simplify your {} to make the code compile",
                   context));
}

// ---- Names and locals ----------------------------------------------------------------------

std::optional<Parser::Name> Parser::parse_name_opt(const char* context) {
    if (current().type != t_name) {
        if (context)
            report(current().begin, fmt::format("Expected identifier when parsing {}, got {}",
                                                context, token_text(current())));
        else
            report(current().begin,
                   fmt::format("Expected identifier, got {}", token_text(current())));
        return std::nullopt;
    }
    // Copied before next_token() replaces the current token.
    Name name{current().text, current().begin};
    next_token();
    return name;
}

// Always yields a name, so callers need no failure path. The placeholder contains '%' and so can't
// equal an identifier from the source.
Parser::Name Parser::parse_name(const char* context) {
    if (auto name = parse_name_opt(context)) return *name;
    return Name{"%error-id%", current().begin};
}

Parser::Name Parser::parse_index_name(const char* context, Location) { return parse_name(context); }

Parser::Binding Parser::parse_binding() {
    Name name = parse_name("variable name");
    AstType* annotation = parse_optional_annotation();
    return Binding{name, annotation};
}

// Returns true if the list ended in "...", which must come last because parsing stops there.
// *vararg_annotation is written only when a ':' follows, so the caller has to initialise it.
// Without allow_dot3, "..." reaches parse_name() and is reported. Bindings are only collected;
// they become visible through push_local().
bool Parser::parse_binding_list(std::vector<Binding>& out, bool allow_dot3,
                                AstType** vararg_annotation) {
    for (;;) {
        if (current().type == t_dot3 && allow_dot3) {
            next_token();
            if (current().type == ':') {
                next_token();
                *vararg_annotation = parse_variadic_argument_pack();
            }
            return true;
        }
        out.push_back(parse_binding());
        if (current().type != ',') return false;
        next_token();
    }
}

// Makes the binding the innermost local of its name. With an outer "x" in scope, the new "x" keeps
// it in shadow and takes its place in the map. For a new name the map creates a null entry, so
// shadow is null.
AstLocal* Parser::push_local(const Binding& binding) {
    AstLocal* local = arena_.make<AstLocal>();
    local->name = binding.name.name;
    local->location = binding.name.location;
    local->annotation = binding.annotation;
    local->function_depth = static_cast<std::uint32_t>(functions_.size() - 1);
    AstLocal*& innermost = local_names_[local->name];
    local->shadow = innermost;
    innermost = local;
    locals_.push_back(local);
    return local;
}

// Ends a scope by dropping locals until size remain, where size is an earlier locals_.size().
// Going from newest to oldest matters: if "x" was declared twice in the scope, the second gives
// way to the first, and the first to whatever it hid. A name that hid nothing keeps a null entry
// in the map.
void Parser::restore_locals(std::size_t size) {
    while (locals_.size() > size) {
        AstLocal* local = locals_.back();
        local_names_[local->name] = local->shadow;
        locals_.pop_back();
    }
}

}  // namespace luau
