#pragma once
// The Luau syntax tree. Every node carries the location where it begins; nodes live in the Arena
// of their parse and refer to each other by plain pointers.

#include <cstdint>
#include <span>
#include <string_view>

#include "lib/luau/frontend/location.h"

namespace luau {

struct AstType;
struct AstStatBlock;

/// A local variable (also function parameters and loop variables).
struct AstLocal {
    std::string_view name;
    Location location;
    AstType* annotation = nullptr;
    /// Nesting depth of the function that declares it (0 = main chunk).
    std::uint32_t function_depth = 0;
    /// The local of the same name that this one hides while in scope.
    AstLocal* shadow = nullptr;
    /// True when some assignment targets it after its declaration.
    bool written = false;
    /// Declared with `const`: never assigned.
    bool is_const = false;
};

// ---- Types ---------------------------------------------------------------------------------

enum class TypeKind : std::uint8_t {
    reference,         // name, optionally prefix.name, with children as type parameters
    typeof_expr,       // typeof(expr)
    table,             // children: property and indexer types
    function,          // children: parameter pack then return pack
    union_,            // children: members
    intersection,      // children: members
    optional,          // the `?` suffix (a nil member of a union)
    singleton_bool,    // true / false
    singleton_string,  // "text"
    group,             // ( type )
    pack_list,         // (T, U, ...V): children, the last may be a variadic or generic pack
    pack_variadic,     // ...T
    pack_generic,      // T...
    error,
};

/// A type annotation. Types are checked for syntax only; the emitter drops them.
struct AstType {
    TypeKind kind = TypeKind::error;
    Location location;
    std::string_view prefix;
    std::string_view name;
    std::span<AstType*> children;
};

/// A generic parameter of a function or type alias: `T`, `T...`, with an optional default.
struct AstGeneric {
    std::string_view name;
    Location location;
    bool pack = false;
    AstType* default_type = nullptr;
};

// ---- Expressions ---------------------------------------------------------------------------

enum class ExprKind : std::uint8_t {
    nil,
    boolean,
    number,
    integer,
    string,
    varargs,
    local,
    global,
    group,
    call,
    index_name,
    index_expr,
    function,
    table,
    unary,
    binary,
    type_assertion,
    if_else,
    interp_string,
    error,
};

/// Base of every expression.
struct AstExpr {
    ExprKind kind = ExprKind::error;
    Location location;

    template <class T>
    T* as() {
        return kind == T::node_kind ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* as() const {
        return kind == T::node_kind ? static_cast<const T*>(this) : nullptr;
    }
};

struct AstExprNil : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::nil;
};
struct AstExprBool : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::boolean;
    bool value = false;
};
struct AstExprNumber : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::number;
    double value = 0;
};
/// An integer constant (`123i`, `0xFFi`), a 64-bit two's complement value.
struct AstExprInteger : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::integer;
    std::int64_t value = 0;
};
/// A string constant; `value` holds the decoded bytes.
struct AstExprString : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::string;
    std::string_view value;
};
struct AstExprVarargs : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::varargs;
};
struct AstExprLocal : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::local;
    AstLocal* local = nullptr;
    /// True when the local belongs to an enclosing function.
    bool upvalue = false;
};
struct AstExprGlobal : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::global;
    std::string_view name;
};
/// A parenthesized expression: keeps one value of a call or `...`.
struct AstExprGroup : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::group;
    AstExpr* expr = nullptr;
};
/// A call; a method call `a:b(...)` has an index_name `func` with `method` set.
struct AstExprCall : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::call;
    AstExpr* func = nullptr;
    std::span<AstExpr*> args;
    bool method = false;
};
struct AstExprIndexName : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::index_name;
    AstExpr* expr = nullptr;
    std::string_view index;
    Location index_location;
    char op = '.';  // '.' or ':'
};
struct AstExprIndexExpr : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::index_expr;
    AstExpr* expr = nullptr;
    AstExpr* index = nullptr;
};
/// Attributes written before a function (`@native`, `@checked`, `@deprecated`).
struct AstAttr {
    std::string_view name;
    Location location;
};
struct AstExprFunction : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::function;
    std::span<AstAttr> attributes;
    std::span<AstGeneric> generics;
    AstLocal* self = nullptr;
    std::span<AstLocal*> args;
    bool vararg = false;
    AstType* vararg_annotation = nullptr;
    AstType* return_annotation = nullptr;
    AstStatBlock* body = nullptr;
    /// Location of the closing `end`.
    Location end;
};
enum class TableItemKind : std::uint8_t { list, record, general };
struct AstTableItem {
    TableItemKind kind = TableItemKind::list;
    /// For records: the field name (its location is `key_location`).
    std::string_view name;
    Location key_location;
    AstExpr* key = nullptr;  // general items only
    AstExpr* value = nullptr;
};
struct AstExprTable : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::table;
    std::span<AstTableItem> items;
    Location end;
};
enum class UnaryOp : std::uint8_t { not_, minus, len, count };
struct AstExprUnary : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::unary;
    UnaryOp op = UnaryOp::not_;
    AstExpr* expr = nullptr;
};
enum class BinaryOp : std::uint8_t {
    add,
    sub,
    mul,
    div,
    floor_div,
    mod,
    pow,
    concat,
    not_equal,
    equal,
    less,
    less_equal,
    greater,
    greater_equal,
    and_,
    or_,
    /// How many operators there are (not an operator).
    count,
};
/// Whether `op` is one of the arithmetic operators (add through pow): numbers in, a number out
/// unless a metamethod says otherwise.
constexpr bool is_arithmetic(BinaryOp op) { return op <= BinaryOp::pow; }
struct AstExprBinary : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::binary;
    BinaryOp op = BinaryOp::add;
    AstExpr* left = nullptr;
    AstExpr* right = nullptr;
};
/// `expr :: Type`.
struct AstExprTypeAssertion : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::type_assertion;
    AstExpr* expr = nullptr;
    AstType* type = nullptr;
};
/// `if c then a else b`; an `elseif` is a nested if_else in `false_expr`.
struct AstExprIfElse : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::if_else;
    AstExpr* condition = nullptr;
    AstExpr* true_expr = nullptr;
    AstExpr* false_expr = nullptr;
};
/// `` `a{x}b` ``: strings.size() == exprs.size() + 1; strings hold decoded bytes.
struct AstExprInterpString : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::interp_string;
    std::span<std::string_view> strings;
    std::span<AstExpr*> exprs;
};
struct AstExprError : AstExpr {
    static constexpr ExprKind node_kind = ExprKind::error;
};

// ---- Statements ----------------------------------------------------------------------------

enum class StatKind : std::uint8_t {
    block,
    if_,
    while_,
    repeat,
    break_,
    continue_,
    return_,
    expr,
    local,
    for_,
    for_in,
    assign,
    compound_assign,
    function,
    local_function,
    type_alias,
    type_function,
    error,
};

/// Base of every statement.
struct AstStat {
    StatKind kind = StatKind::error;
    Location location;

    template <class T>
    T* as() {
        return kind == T::node_kind ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* as() const {
        return kind == T::node_kind ? static_cast<const T*>(this) : nullptr;
    }
};

/// A block; `do ... end` is a block statement too (`has_do`).
struct AstStatBlock : AstStat {
    static constexpr StatKind node_kind = StatKind::block;
    std::span<AstStat*> body;
    bool has_do = false;
    /// Location of the token that closes the block (`end`, `else`, `until`, <eof>).
    Location end;
};
struct AstStatIf : AstStat {
    static constexpr StatKind node_kind = StatKind::if_;
    AstExpr* condition = nullptr;
    AstStatBlock* then_body = nullptr;
    /// An AstStatIf for `elseif`, an AstStatBlock for `else`, or null.
    AstStat* else_body = nullptr;
    Location else_location;
};
struct AstStatWhile : AstStat {
    static constexpr StatKind node_kind = StatKind::while_;
    AstExpr* condition = nullptr;
    AstStatBlock* body = nullptr;
    bool has_continue = false;
};
struct AstStatRepeat : AstStat {
    static constexpr StatKind node_kind = StatKind::repeat;
    AstStatBlock* body = nullptr;
    AstExpr* condition = nullptr;
    bool has_continue = false;
};
struct AstStatBreak : AstStat {
    static constexpr StatKind node_kind = StatKind::break_;
};
struct AstStatContinue : AstStat {
    static constexpr StatKind node_kind = StatKind::continue_;
};
struct AstStatReturn : AstStat {
    static constexpr StatKind node_kind = StatKind::return_;
    std::span<AstExpr*> list;
};
struct AstStatExpr : AstStat {
    static constexpr StatKind node_kind = StatKind::expr;
    AstExpr* expr = nullptr;
};
struct AstStatLocal : AstStat {
    static constexpr StatKind node_kind = StatKind::local;
    std::span<AstLocal*> vars;
    std::span<AstExpr*> values;
};
/// Numeric for.
struct AstStatFor : AstStat {
    static constexpr StatKind node_kind = StatKind::for_;
    AstLocal* var = nullptr;
    AstExpr* from = nullptr;
    AstExpr* to = nullptr;
    AstExpr* step = nullptr;
    AstStatBlock* body = nullptr;
    bool has_continue = false;
};
/// Generic for, including generalized iteration over tables.
struct AstStatForIn : AstStat {
    static constexpr StatKind node_kind = StatKind::for_in;
    std::span<AstLocal*> vars;
    std::span<AstExpr*> values;
    AstStatBlock* body = nullptr;
    bool has_continue = false;
};
struct AstStatAssign : AstStat {
    static constexpr StatKind node_kind = StatKind::assign;
    std::span<AstExpr*> vars;
    std::span<AstExpr*> values;
};
/// `a op= b`; `op` is the binary operator applied.
struct AstStatCompoundAssign : AstStat {
    static constexpr StatKind node_kind = StatKind::compound_assign;
    BinaryOp op = BinaryOp::add;
    AstExpr* var = nullptr;
    AstExpr* value = nullptr;
};
/// `function a.b:c() end`: `name` is the assigned target expression.
struct AstStatFunction : AstStat {
    static constexpr StatKind node_kind = StatKind::function;
    AstExpr* name = nullptr;
    AstExprFunction* func = nullptr;
};
struct AstStatLocalFunction : AstStat {
    static constexpr StatKind node_kind = StatKind::local_function;
    AstLocal* name = nullptr;
    AstExprFunction* func = nullptr;
};
/// `[export] type Name<generics> = Type`.
struct AstStatTypeAlias : AstStat {
    static constexpr StatKind node_kind = StatKind::type_alias;
    std::string_view name;
    std::span<AstGeneric> generics;
    AstType* type = nullptr;
    bool exported = false;
};
/// `[export] type function name(...) ... end`: runs only in the type checker, emits nothing.
struct AstStatTypeFunction : AstStat {
    static constexpr StatKind node_kind = StatKind::type_function;
    std::string_view name;
    AstExprFunction* body = nullptr;
    bool exported = false;
};
struct AstStatError : AstStat {
    static constexpr StatKind node_kind = StatKind::error;
};

}  // namespace luau
