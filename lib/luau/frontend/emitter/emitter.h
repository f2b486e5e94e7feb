#pragma once
// Emitter: writes LuaJIT Lua (5.1 plus goto) for a parsed chunk. Every node is written on the
// line of its Luau source, so LuaJIT's line numbers in errors and tracebacks are the Luau ones.
// Luau-only constructs become plain Lua or calls of the helpers in the runtime prelude, reached
// through the loader's upvalue `__luau`.

#include <climits>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lib/luau/frontend/ast.h"
#include "lib/luau/frontend/emitter/imports.h"
#include "lib/luau/frontend/parser/parser.h"
#include "lib/luau/frontend/stack_guard.h"
#include "lib/luau/frontend/emitter/upvalue_boxes.h"

namespace luau {

/// Line 1 of every emitted chunk: the loader's header (see compile.h), then the imports'
/// locals (`__luau_i1`, ...) and `return function(...)`, which opens the chunk's own function.
inline constexpr std::string_view chunk_prefix =
    "local __luau,__luau_b=...;local __luau_c,__luau_sel,__luau_gm,__luau_ty,__luau_vk=0,"
    "__luau.results,__luau.getmetatable,__luau.type,__luau.key;";
/// The budget check at the start of loop bodies and function bodies: counts down and asks the
/// budget function for the next count when it runs out.
inline constexpr std::string_view budget_check_text =
    "__luau_c=__luau_c-1 if __luau_c<0 then __luau_c=__luau_b()end";
/// Loops whose body makes no call (but library functions) count their rounds in a local and
/// take 64 checks at once every 64 rounds: the shared counter then stays out of the tightest
/// loops. The local is the function's own, declared at its start, so that every round of its
/// loops counts, nested ones included; functions with too many locals for one more give each
/// such loop a local of its own. It counts down from 63, so that its test is one ordered
/// comparison.
inline constexpr std::string_view round_counter_open = "local __luau_k=63";
/// The test at the entry of functions that count no check of their own and before loops that
/// count their rounds in a local or not at all: it counts nothing, and asks the budget function
/// only when the counter has run out. Once the budget is spent the counter stays below zero, so
/// a script that caught the budget's error is stopped again at its next call or loop.
inline constexpr std::string_view stop_test_text = "if __luau_c<0 then __luau_c=__luau_b()end";
inline constexpr std::string_view batched_loop_open = "do local __luau_k=63";
inline constexpr std::string_view batched_check_text =
    "__luau_k=__luau_k-1 if __luau_k<0 then __luau_k=63 __luau_c=__luau_c-64 "
    "if __luau_c<0 then __luau_c=__luau_b()end end";

/// The Lua source for `root`; fails for programs Luau's compiler refuses after parsing.
/// `most_visible_locals` (from the parse) bounds what functions capture; past LuaJIT's upvalue
/// limit the emitter plans boxes.
/// Without `budget_checks` the checks are left out (to measure their cost).
/// `has_integers` (from the parse) reserves the upvalue of the chunk's integer constants.
/// `deepest_nesting` (from the parse) tells whether the chunk may nest past LuaJIT's bounds.
std::expected<std::string, ParseError> emit_lua(AstStatBlock* root,
                                                std::size_t most_visible_locals = SIZE_MAX,
                                                bool budget_checks = true,
                                                bool has_integers = false,
                                                unsigned deepest_nesting = UINT_MAX);

/// One emission of a chunk; use `emit_lua` above.
class Emitter {
  public:
    std::expected<std::string, ParseError> run(AstStatBlock* root, std::size_t most_visible_locals,
                                               bool budget_checks, bool has_integers,
                                               unsigned deepest_nesting);

  private:
    // Statements (emit_stat.cpp).
    /// A block's statements; `declared` are the parameters or loop variables it declares.
    void block(AstStatBlock* block, bool wrap_last_jump = false,
               std::span<AstLocal* const> declared = {});
    /// Makes the block's box table and moves boxed `declared` locals into it.
    void block_prologue(AstStatBlock* block, std::span<AstLocal* const> declared);
    void stat(AstStat* stat);
    void stat_if(AstStatIf* stat);
    void stat_repeat(AstStatRepeat* stat, bool batched);
    void stat_local(AstStatLocal* stat);
    void emit_local(AstStatLocal* stat);
    void stat_assign(AstStatAssign* stat);
    /// An assignment of several targets in Luau's order (emit_assign.cpp); false (nothing
    /// written) in a function with too many locals for its temporaries.
    bool assign_in_order(AstStatAssign* stat);
    void stat_compound(AstStatCompoundAssign* stat);
    void stat_return(AstStatReturn* stat);
    /// `return f(x)`: every result of the call, returned without a tail call.
    void return_call(AstExpr* call);
    /// `return f(x)` of a library function that gives one value, written as a return of that
    /// value; false (nothing written) for other calls.
    bool one_result_return(AstExprCall* call);
    /// Writes a budget check where it stands (the batched form in batched loops).
    void budget_check(bool batched = false);
    /// Writes the test that meets a spent budget without counting a check (`stop_test_text`),
    /// as a statement of the current block or, `opening_body`, of a function body about to
    /// open. Near LuaJIT's bound of syntax levels it is left out: the test is a level deeper
    /// than where it stands.
    void stop_test(bool opening_body = false);
    /// Opens a loop statement over `body`: batched loops get their round counter. True when
    /// the loop must be closed with `close_loop`.
    bool open_loop(const AstStatBlock* body);
    void close_loop(bool batched);
    /// Declares the function's round counter when one of its loops is batched; true when it did.
    bool open_round_counter(const AstStatBlock* body, std::size_t params);
    /// True when a loop over `body` counts its rounds in the round counter.
    bool batches(const AstStatBlock* body) const;
    /// True when `block` holds a loop that `batches` (not counting numeric fors in spans).
    bool has_batched_loop(const AstStatBlock* block) const;
    /// True when a numeric for runs at most 64 rounds, known from its constants, and holds no
    /// loop: it has no budget check.
    bool short_constant_loop(const AstStatFor* stat) const;
    /// True when a numeric for can run in spans (`stat_for_spans`), the locals aside.
    bool spans_apply(const AstStatFor* stat) const;
    /// A loop's body with its budget check (none when `checked` is false); a nonzero
    /// `break_label` makes its breaks jumps to that label.
    void loop_body(AstStatBlock* body, bool has_continue, bool batched,
                   std::span<AstLocal* const> declared = {}, bool checked = true,
                   int break_label = 0);
    /// A numeric for whose body neither calls nor loops, run in spans of rounds that are
    /// charged to the budget before they run; false (nothing written) for other loops.
    bool stat_for_spans(AstStatFor* stat);
    /// Assigns `value` to `target` (a name); if-expressions become if statements.
    void assign_value(std::string_view target, AstExpr* value);
    void return_value(AstExpr* value);
    void check_repeat_locals(AstStatRepeat* stat, std::size_t first_continue);

    // Expressions (emit_expr.cpp).
    void expr(AstExpr* expr);
    /// An expression whose extra values are dropped: calls and `...` get parentheses.
    void single(AstExpr* expr);
    void expr_list(std::span<AstExpr*> list);
    void call(AstExprCall* call);
    /// Calls of `bit32` functions written as LuaJIT's bit operations (`inline_bits`).
    struct BitTree {
        std::vector<const AstExprCall*> calls;
        std::vector<const AstLocal*> leaves;  ///< locals whose values are checked
    };
    /// True when `call` and the `bit32` calls among its arguments, all on `line`, take only
    /// locals, whole constants and each other, and are collected into `tree`.
    bool bit_tree(const AstExprCall* call, std::uint32_t line, BitTree& tree) const;
    /// Writes `call` as a bit tree: when every function is the state's own and every local a
    /// whole number within 2^51, LuaJIT's bit operations on the 32-bit patterns with one wrap
    /// into 0..2^32-1 at the top; otherwise the calls as written.
    void inline_bits(AstExprCall* call, const BitTree& tree);
    void bit_operation(const AstExpr* e);
    /// True while writing the calls as written of a bit tree.
    bool calls_as_written_ = false;
    /// True when the next call written is a statement, which stays a call.
    bool statement_call_ = false;
    void function(AstExprFunction* func, std::string_view name_prefix);
    /// Writes a function literal of an expression (`name`: a named field's), kept once made
    /// where it is one of `shared_functions_`.
    void function_value(AstExprFunction* func, std::string_view name = {});
    /// Parameters, body and `end`; `explicit_self` spells out the `self` of a method. `name` is
    /// the function's own name (from its declaration), recorded for the line it starts on.
    void function_rest(AstExprFunction* func, bool explicit_self = false,
                       std::string_view name = {});
    void table(AstExprTable* table);
    /// How a constructor's table gets Luau's length (see `table`).
    struct TableLength {
        enum class Kind : std::uint8_t {
            as_written,  ///< LuaJIT's own length agrees
            holes,       ///< nil constants among the positional values
            varargs,     ///< `...` last
            call,        ///< a call last
        };
        Kind kind = Kind::as_written;
        /// Positional values, a last `...` or call not counted.
        std::size_t positional = 0;
    };
    TableLength table_length(const AstExprTable* table) const;
    /// The items `[1] = a, [2] = b, ...` of a constructor that Luau's compiler puts into the
    /// array part: where it has no positional values and every bracketed key is the constant
    /// one past the one before, from 1. None otherwise.
    std::vector<std::size_t> array_keyed_items(const AstExprTable* table) const;
    /// A value that Luau's compiler folds an expression to.
    struct FoldedConstant {
        enum class Type : std::uint8_t { nil, boolean, number, string } type = Type::nil;
        bool boolean = false;
        double number = 0;
        std::string text;
        bool truthy() const { return type != Type::nil && (type != Type::boolean || boolean); }
    };
    /// The value that Luau's compiler folds `e` to, by its rules: constants and constant
    /// locals, arithmetic and comparisons of numbers, `#`, `..` and interpolation of texts,
    /// `not`, `==`, `~=`, and `and`, `or` and if-expressions whose deciding operand folds;
    /// nullopt where it does not fold.
    std::optional<FoldedConstant> constant_value(const AstExpr* e) const;
    /// The number that Luau's compiler folds `e` to, or nullopt.
    std::optional<double> constant_number(const AstExpr* e) const;
    /// True when `e` is nil, written or as a constant local.
    bool nil_constant(const AstExpr* e) const;
    /// True when `e` can never be nil (constants, constructors, functions, numbers).
    bool never_nil(const AstExpr* e) const;
    /// The constructor of `items` (all of `table`'s or all but its last); a `spare_slot` is a
    /// nil positional value after them.
    void table_items(AstExprTable* table, std::span<AstTableItem> items, bool spare_slot = false);
    /// True when LuaJIT's parser would make the array part of a constructor of `items` (and a
    /// `spare_slot`) larger than its positional values (see `table_items`).
    bool template_oversizes(std::span<const AstTableItem> items, bool spare_slot) const;
    /// The value of a named field of a table constructor.
    void record_value(const AstTableItem& item);
    void binary(AstExprBinary* binary);
    /// How a step that reads a text operand to its end (arithmetic's coercion, an ordering's
    /// comparison) guards `e`: not at all (it cannot be a long text), by an inline test of a
    /// local's type and length, or through the helper that gives the value back (`operand`).
    enum class TextGuard : std::uint8_t { none, inline_local, wrapped };
    TextGuard text_guard(const AstExpr* e) const;
    /// An operand of such a step: its guard and how it is written (the inline test writes it
    /// more than once).
    struct TextOperand {
        TextGuard guard;
        const AstExpr* expr;
        std::function<void()> write;
    };
    /// `left op right` (a unary `op right` where `left` is null), each operand that may hold
    /// a long text charged by its length before the step (see the prelude's `text_cost`).
    void text_step(TextOperand* left, std::string_view op, TextOperand& right, bool ordering);
    /// True when `text_step` writes guards for a binary step of `op` over these operands.
    bool text_guarded(BinaryOp op, const AstExpr* left, const AstExpr* right) const;
    void concat(AstExprBinary* binary);
    void concat_call(std::span<AstExpr* const> operands);
    /// True when a concatenation is written as Lua's `..` behind type tests of its operands
    /// (`concat_inline`, which ends in `and`): a few locals and texts on one line, which cost
    /// nothing to read twice.
    bool inline_concat(std::span<AstExpr* const> operands) const;
    void concat_inline(std::span<AstExpr* const> operands);
    /// True when `expr` cannot give a table or userdata (nil, booleans, numbers, strings,
    /// lengths, comparisons, folded constants): an equality with it needs no __eq of its own.
    bool never_object(const AstExpr* expr) const;
    /// True when `#expr` is written inline: for plain locals, which cost nothing to read twice.
    bool inline_length(const AstExpr* expr) const;
    /// True when `key` can never be a vector (values that are no objects, unchanged numeric
    /// loop variables, lengths and arithmetic of those), so that it indexes a table as written.
    bool plain_key(const AstExpr* key) const;
    /// True when `e` is always a number: number constants, unchanged numeric loop variables,
    /// lengths and arithmetic of those.
    bool plain_number(const AstExpr* e) const;
    bool plain_number_of(const AstExpr* e) const;
    /// `plain_number`'s answers, kept until a local becomes a constant or a number.
    mutable std::unordered_map<const AstExpr*, bool> plain_numbers_;
    /// A table key: wrapped in `__luau_vk`, which gives equal vectors one key, unless it is a
    /// `plain_key`; a `store` key also refuses a vector with a nan component.
    void table_key(AstExpr* key, bool store);
    /// True when `expr` is known to give a string whose text Lua's `..` keeps as Luau would.
    static bool known_text(const AstExpr* expr);
    void if_else(AstExprIfElse* if_else);
    void interp(AstExprInterpString* interp);
    void string_constant(std::string_view value);
    void number_constant(double value);
    /// An integer constant: a slot of the chunk's table of them (`__luau_K`).
    void integer_constant(std::int64_t value);
    /// The chunk's integer constants in the order of their slots.
    std::vector<std::int64_t> integers_;
    /// A use of a local: its Lua name, or its slot in a box table.
    void local_name(const AstLocal* local);
    /// A read of an import: its local, or the plain lookup when the import is nil.
    void import_use(const AstExpr* read, std::uint32_t slot);
    /// The loader's locals for the imports, resolved by the runtime at load.
    void import_locals();
    std::string local_text(const AstLocal* local) const;
    const BoxPlan::Slot* box_slot(const AstLocal* local) const;
    void field(std::string_view name);
    /// The Lua spelling of a Luau name (Lua's extra keyword `goto` is renamed).
    static std::string lua_name(std::string_view name);
    /// True for globals that emitted code reaches through the function's globals table.
    static bool global_in_env(std::string_view name);
    static bool known_truthy(const AstExpr* expr);
    /// Constants and locals: evaluating them has no effect and cannot fail.
    static bool is_plain_value(const AstExpr* expr);
    bool starts_with_paren(const AstExpr* expr) const;

    // Output.
    void at(Location location);
    void put(std::string_view text);

    struct Loop {
        int continue_label = 0;
        int break_label = 0;  ///< nonzero: `break` jumps to this label
    };

    std::string out_;
    /// Every function written: the lines its `function` and its `end` stand on, and the name
    /// its declaration gives it (empty for anonymous functions).
    struct FunctionSpan {
        std::uint32_t line = 0;
        std::uint32_t end_line = 0;
        std::string name;
    };
    std::vector<FunctionSpan> functions_;
    /// The loader's table of function names (see compile.h), or "".
    std::string function_name_table() const;
    bool budget_checks_ = true;
    std::uint32_t line_ = 1;
    int labels_ = 0;
    /// For-in loops being written whose iterator local is named `next`: the global of that
    /// name is then read from the function's globals.
    int iterator_loops_ = 0;
    std::vector<Loop> loops_;
    std::vector<bool> vararg_functions_;
    /// Functions written as metamethods that LuaJIT's VM calls (see metamethod_functions.h),
    /// and per function being written, innermost last, whether it is one of them: such a
    /// function enters a level of the runtime's nesting (`__luau_d`, the level it entered at)
    /// and sets it back at each return.
    std::unordered_set<const AstExprFunction*> counted_metamethods_;
    /// Literals made once per chunk and kept in `__luau_fc` (see `find_shared_functions`).
    std::unordered_map<const AstExprFunction*, std::size_t> shared_functions_;
    std::size_t shared_slots_ = 0;
    std::vector<bool> counted_functions_;
    std::optional<ParseError> error_;
    BoxPlan boxes_;
    ImportPlan imports_;

    // Locals (emit_locals.cpp).
    enum class ConstantKind : std::uint8_t { nil, boolean, number, string };
    /// The kind of value of an expression Luau folds to a constant, or nullopt.
    std::optional<ConstantKind> constant_kind(const AstExpr* expr) const;
    /// Folds a `local` statement of constants into its uses; true when it did.
    bool fold_constants(AstStatLocal* stat);
    /// Counts locals coming into scope; past the limit the chunk fails as Luau's would.
    void declare_locals(std::span<AstLocal* const> locals);
    std::unordered_map<const AstLocal*, const AstExpr*> constants_;
    /// Numeric for variables that no assignment changes: always numbers.
    std::unordered_set<const AstLocal*> number_locals_;
    /// Loop variables of a generalized `for` that hold their round's key already (see
    /// `canonical_loop_keys`): reads with them as keys take them as they are.
    std::unordered_set<const AstLocal*> canonical_keys_;
    /// At the start of a generalized `for`'s body: each variable that nothing assigns and that
    /// two or more table reads or stores of the body take as their key is made the key that
    /// stands for its value once (`__luau.key` with the vector kept as that key from then on),
    /// instead of at every read. Returns the variables, to be taken off `canonical_keys_` after
    /// the body.
    std::vector<const AstLocal*> canonical_loop_keys(const AstStatForIn* loop);
    /// The assignment target being written, whose key is a store key.
    const AstExpr* store_target_ = nullptr;
    /// True while an operand of a join is written: an interpolation there is joined even when it
    /// has one part alone.
    bool joined_operand_ = false;
    AstExprNil nil_constant_;
    /// Locals alive in each enclosing function, innermost last.
    std::vector<std::size_t> active_locals_;
    StackGuard stack_{0.9};
    /// True when the body of a function or loop makes a call other than to a library function
    /// (`ImportPlan::calls_library`): such calls cannot run a script long, or recurse. Generalized
    /// for loops count as loops here, not calls: their iterators are checked as functions are.
    bool makes_script_call(const AstStatBlock* body) const;
    /// Per function being written, innermost last: true when it has a round counter.
    std::vector<bool> round_counters_;
    /// Per function being written, the batched loops open around the current statement (one
    /// more in a function that makes no script call): a batched loop calls nothing that could
    /// catch a spent budget, so the entry test of the outermost one (or the function's) covers
    /// the loops inside it.
    std::vector<int> batched_loops_;
    /// Reports nesting too deep for the stack that is left; true when emission must stop.
    bool too_deep(Location location);

    // Deep nesting (emit_depth.cpp). LuaJIT's parser refuses a chunk past 200 syntax levels
    // (each expression, block and function body it is in) or a frame past 250 slots (a pending
    // call holds two), where Luau nests far deeper.
    /// What writing an expression takes of LuaJIT's parser: the levels below the one it starts
    /// on (itself counted) and the slots it holds at once.
    struct Cost {
        int levels = 0;
        int slots = 0;
    };
    Cost cost(const AstExpr* e);
    /// The cost of a table key as `table_key` writes it.
    Cost key_cost(const AstExpr* key);
    /// The larger of each bound.
    static Cost deeper(Cost a, Cost b);
    /// The levels that a block's statements reach below the block's own level.
    int block_height(const AstStatBlock* block);
    int stat_height(const AstStat* stat);
    /// Before a statement whose expressions pass either bound at the level it stands on, writes
    /// their deep parts into locals of their own, in the order Luau evaluates them; the
    /// statement then names the locals (`replaced_`).
    /// True when it moved something; with `only_ask`, true when it would, and nothing written.
    bool hoist_deep(AstStat* stat, bool only_ask = false);
    /// True where statements are measured against LuaJIT's bounds (deep chunks, and functions
    /// with many locals, whose slots may run out).
    bool measures_nesting() const;
    /// The loop of `hoist_deep` over a statement's expressions in the order they are evaluated;
    /// `extra_levels` are those the statement's own text adds.
    bool hoist_roots(std::span<AstExpr* const> roots, bool last_multiple, bool may_take_root,
                     int extra_levels);
    /// True when `roots` stay within both bounds at this level.
    bool fits(std::span<AstExpr* const> roots, int extra_levels);
    /// An if statement written with gotos instead of its blocks where they would pass the bound
    /// and declare no locals: `if not (c) then goto skip end` body `::skip::`.
    bool if_flattens(const AstStatIf* stat);
    void stat_if_flat(AstStatIf* stat);
    /// The statements of a body written without a block of their own.
    void flat_body(AstStatBlock* body);
    /// True when `b` declares no local of its own (nor a box table).
    bool local_free(const AstStatBlock* b) const;
    /// Loops too go by gotos past LuaJIT's bound where their bodies declare no locals:
    /// `::top:: if not (c) then goto exit end` body `goto top ::exit::`.
    bool loop_flattens(const AstStat* loop, const AstStatBlock* body);
    void flat_loop_body(AstStatBlock* body, bool has_continue, int exit_label);
    void stat_while_flat(AstStatWhile* w);
    void stat_repeat_flat(AstStatRepeat* r);
    /// Bodies being written without their block: a statement there that moves parts ahead
    /// keeps them in a do-block of its own, so that no goto jumps into a local's scope.
    int flat_bodies_ = 0;
    /// Inside a branch of a moved `and`, `or` or if-expression: `name = value`, with the deep
    /// parts of `value` moved ahead within the branch.
    void conditional_value(std::string_view name, AstExpr* value);
    /// Moves `path.back()` (reached from `roots[root]` through `path`) ahead of the statement;
    /// false when nothing could be moved without changing what the statement does.
    bool hoist(std::span<AstExpr* const> roots, std::size_t root, std::span<AstExpr* const> path,
               bool multiple);
    /// True when `e` holds a function expression.
    bool holds_function(const AstExpr* e);
    /// True when evaluating `e` later than written gives the same value and does nothing else.
    bool order_free(const AstExpr* e) const;
    /// True when a do-block is written without a level of its own: it declares nothing and
    /// would reach past LuaJIT's bound.
    bool flattens(const AstStatBlock* block);
    /// Expressions written as the text of a local computed before their statement.
    std::unordered_map<const AstExpr*, std::string> replaced_;
    std::unordered_map<const AstStatBlock*, int> block_heights_;
    /// LuaJIT's syntax level of the text being written (the chunk's statements stand on 3).
    int depth_ = 0;
    int hoisted_ = 0;
    /// False for chunks whose nesting cannot reach LuaJIT's bounds: nothing is measured there
    /// (but in functions with many locals, whose slots may run out).
    bool deep_chunk_ = true;
};

}  // namespace luau
