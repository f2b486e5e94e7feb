#pragma once
// Luau parser: tokens to the syntax tree of one chunk. Errors are collected with their locations
// (the parse stops at the first one); the tree lives in the caller's Arena.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/luau/frontend/arena.h"
#include "lib/luau/frontend/ast.h"
#include "lib/luau/frontend/parser/lexer.h"
#include "lib/luau/frontend/stack_guard.h"

namespace luau {

/// A syntax error: where it is and Luau's message for it.
struct ParseError {
    Location location;
    std::string message;
};

/// The tree of a chunk and the errors found; `root` is valid only when `errors` is empty.
struct ParseResult {
    AstStatBlock* root = nullptr;
    std::vector<ParseError> errors;
    /// The most locals in scope where a function begins: a bound on what any function captures.
    std::size_t most_visible_locals = 0;
    /// True when the chunk holds an integer constant (`1i`).
    bool has_integers = false;
    /// The deepest the parse nested (statements and expressions inside each other).
    unsigned deepest_nesting = 0;
};

/// Parses a whole chunk of Luau source into `arena`.
ParseResult parse(std::string_view source, Arena& arena);

/// Recursive-descent parser of one chunk; use `parse` above.
class Parser {
  public:
    Parser(std::string_view source, Arena& arena);
    ParseResult parse_chunk();

  private:
    struct Name {
        std::string_view name;
        Location location;
    };
    struct Binding {
        Name name;
        AstType* annotation = nullptr;
    };
    struct FunctionState {
        bool vararg = false;
        std::uint32_t loop_depth = 0;
    };

    // Statements.
    AstStatBlock* parse_block();
    AstStatBlock* parse_block_no_scope();
    AstStat* parse_stat();
    AstStat* parse_if();
    AstStat* parse_while();
    AstStat* parse_repeat();
    /// A loop body (`scoped`: with its own scope); tells whether a `continue` left it.
    AstStatBlock* parse_loop_body(bool scoped, bool& has_continue);
    AstStat* parse_do();
    AstStat* parse_for();
    AstStat* parse_function_stat(std::span<AstAttr> attributes);
    /// `local ...`, or with `is_const` the rest of `const ...` that began at `start`.
    AstStat* parse_local(std::span<AstAttr> attributes, bool is_const, Location start);
    AstStat* parse_return();
    AstStat* parse_break();
    AstStat* parse_continue(Location start);
    AstStat* parse_attribute_stat();
    AstStat* parse_assignment(AstExpr* initial);
    AstStat* parse_compound_assignment(AstExpr* initial, BinaryOp op);
    AstStat* parse_type_alias(Location start, bool exported);
    std::span<AstAttr> parse_attributes();
    void add_attribute(std::vector<AstAttr>& attributes, std::string_view name, Location location);

    // Expressions.
    AstExpr* parse_expr(unsigned limit = 0);
    AstExpr* parse_assertion_expr();
    AstExpr* parse_simple_expr();
    AstExpr* parse_primary_expr(bool as_statement);
    AstExpr* parse_prefix_expr();
    /// `<<T, U>>` after a function or method name: parsed and dropped.
    void parse_type_instantiation();
    AstExpr* parse_function_args(AstExpr* func, bool method);
    AstExpr* parse_table_constructor();
    AstExpr* parse_if_else_expr();
    AstExpr* parse_interp_string();
    AstExpr* parse_string();
    AstExpr* parse_number();
    AstExpr* parse_name_expr(const char* context);
    std::vector<AstExpr*> parse_expr_list();
    AstExprFunction* parse_function_body(bool has_self, const Token& match_function,
                                         const Name* local_name, AstLocal** local_out,
                                         std::span<AstAttr> attributes, bool const_name = false);
    /// Parses `a: T, b, ...: U` into `out`; returns true when it ended with `...`.
    bool parse_binding_list(std::vector<Binding>& out, bool allow_dot3,
                            AstType** vararg_annotation);
    Binding parse_binding();
    std::optional<Name> parse_name_opt(const char* context);
    Name parse_name(const char* context);
    Name parse_index_name(const char* context, Location previous);
    std::optional<std::string_view> parse_string_content(const Token& token);

    // Types.
    AstType* parse_type();
    AstType* parse_type_suffix(AstType* type, Location begin);
    /// A simple type; with `allow_pack` a parenthesized list may come back as a type pack.
    AstType* parse_simple_type(bool allow_pack);
    AstType* parse_function_type(bool allow_pack, std::span<AstAttr> attributes);
    AstType* parse_function_type_tail(const Token& begin, bool has_generics, AstType* params);
    AstType* parse_table_type();
    AstType* parse_return_type();
    AstType* parse_type_pack();
    /// Parses types into `out` up to a closing ')'; returns a trailing pack or null.
    AstType* parse_type_list(std::vector<AstType*>& out, bool& has_names);
    AstType* parse_variadic_argument_pack();
    std::span<AstType*> parse_type_params();
    std::span<AstGeneric> parse_generic_list(bool with_defaults);
    AstType* parse_optional_annotation();
    AstType* make_type(TypeKind kind, Location location, std::vector<AstType*> children = {});
    AstType* type_error(Location location, std::string message);
    bool should_parse_type_pack();

    // Locals.
    AstLocal* push_local(const Binding& binding);
    std::size_t save_locals() const { return locals_.size(); }
    void restore_locals(std::size_t size);

    // Tokens and errors.
    const Token& current() const { return failed_ ? eof_ : lexer_.current(); }
    const Token& lookahead() { return failed_ ? eof_ : lexer_.lookahead(); }
    void next_token();
    std::uint32_t previous_end_line() const { return lexer_.previous_end_line(); }
    /// Records an error; parsing stops at the first one (the rest of the input reads as <eof>).
    void report(Location location, std::string message);
    AstExpr* expr_error(Location location, std::string message);
    AstStat* stat_error(Location location, std::string message);
    bool expect_and_consume(int type, const char* context);
    void expect_and_consume_fail(int type, const char* context);
    bool expect_match_and_consume(int type, const Token& begin);
    bool expect_match_end_and_consume(int type, const Token& begin);
    void expect_match_and_consume_fail(int type, const Token& begin, std::string_view extra = {});
    void increment_recursion(const char* context);
    void check_binary_confusables();

    template <class T>
    T* node(Location location) {
        T* result = arena_.make<T>();
        result->kind = T::node_kind;
        result->location = location;
        return result;
    }

    Lexer lexer_;
    Arena& arena_;
    Token eof_;
    bool failed_ = false;
    std::vector<ParseError> errors_;
    std::vector<FunctionState> functions_;
    /// Locals in scope in declaration order, and the innermost local of each name.
    std::vector<AstLocal*> locals_;
    std::unordered_map<std::string_view, AstLocal*> local_names_;
    /// Continue flags of the enclosing loops, innermost last.
    std::vector<bool> loop_continues_;
    unsigned recursion_ = 0;
    unsigned deepest_recursion_ = 0;
    std::size_t most_visible_locals_ = 0;
    bool has_integers_ = false;
    /// Function depth of the type function being parsed (0: none).
    std::size_t type_function_depth_ = 0;
    /// The parser may use most of the stack; the emitter walks the same depth with smaller frames.
    StackGuard stack_{0.6};
    /// The opening token of the last construct whose `end` was misleadingly indented.
    Token end_mismatch_suspect_;
    std::string scratch_;
};

}  // namespace luau
