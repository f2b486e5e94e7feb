/*
 * Finds which outer locals each function literal captures, and answers two questions from that.
 * plan_upvalue_boxes picks the locals that must live in tables because some function would capture
 * more than the limit allows, and gives each a table number and a key. find_shared_functions
 * returns the literals that capture nothing. Each runs its own CaptureWalker over the whole tree
 * and reads the records when the walk has ended. The capture test compares the walker's depth with
 * each local's function_depth, so both must count alike: 0 for the chunk, 1 for a function
 * directly in it.
 */
#include "lib/luau/frontend/emitter/upvalue_boxes.h"

#include <fmt/format.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "lib/luau/frontend/ast_queries.h"

namespace luau {
namespace {

/// Walks the tree once, recording where each local is declared, which locals are declared
/// together, and which outer locals each function captures.
class CaptureWalker {
  public:
    // One record for each function literal. The vector keeps the captures in order of first use,
    // and the set beside it keeps a local used many times from being counted more than once
    // against the limit.
    struct Function {
        const AstExprFunction* node = nullptr;
        std::uint32_t depth = 0;
        std::vector<const AstLocal*> captured;
        std::unordered_set<const AstLocal*> seen;
    };

    // Held through unique_ptr because stack_ keeps raw pointers to these records while the vector
    // grows; records stored by value would move and leave those pointers dangling. An outer
    // function stands before the ones inside it.
    std::vector<std::unique_ptr<Function>> functions;
    // The block whose table would hold the local: a function's body for its parameters, a loop's
    // body for its variables, and the enclosing block for other locals.
    std::unordered_map<const AstLocal*, const AstStatBlock*> declared_in;
    /// Locals declared by one statement (or one parameter list) share a group.
    std::unordered_map<const AstLocal*, std::uint32_t> group_of;
    // Indexed by group number. A group may be empty, as for a function without parameters.
    std::vector<std::vector<const AstLocal*>> groups;
    // Set when the global setfenv is named anywhere in the chunk, called or not. A local of that
    // name does not set it.
    bool names_setfenv = false;

    // The chunk gets no Function record. Uses at its top level find an empty stack and so capture
    // nothing.
    void walk_chunk(AstStatBlock* root) { block(root); }

  private:
    // The functions being walked, innermost last.
    std::vector<Function*> stack_;

    void declare(std::span<AstLocal* const> locals, const AstStatBlock* where) {
        // The number has to be read before emplace_back, as it is the index that the new group is
        // about to take.
        std::uint32_t group = static_cast<std::uint32_t>(groups.size());
        groups.emplace_back();
        for (const AstLocal* local : locals) {
            declared_in[local] = where;
            group_of[local] = group;
            groups.back().push_back(local);
        }
    }

    // Charges a use to each function between it and the local's own function, since a Lua closure
    // takes its upvalues from the function directly around it. With a local of depth 0 used at
    // depth 2, both the depth 2 and the depth 1 function capture it. With a local of depth 1, the
    // depth 2 function captures it and the loop stops at depth 1.
    void use(const AstLocal* local) {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
            Function* f = *it;
            // Depths shrink towards the outside, so once one function owns the local or lies
            // outside its owner, the rest of the stack cannot capture it either.
            if (f->depth <= local->function_depth) break;
            if (f->seen.insert(local).second) f->captured.push_back(local);
        }
    }

    void block(AstStatBlock* b) {
        for (AstStat* s : b->body) stat(s, b);
    }

    void function(AstExprFunction* func) {
        auto f = std::make_unique<Function>();
        f->node = func;
        // A function directly in the chunk has depth 1, which leaves 0 for the chunk's own locals.
        f->depth = stack_.empty() ? 1 : stack_.back()->depth + 1;
        // The raw pointer is taken before the move on the next line, which leaves f null.
        stack_.push_back(f.get());
        functions.push_back(std::move(f));
        std::vector<AstLocal*> params;
        // The implicit self of a method is not among args. Added here, it shares the group of the
        // other parameters, so they are boxed together or not at all.
        if (func->self) params.push_back(func->self);
        params.insert(params.end(), func->args.begin(), func->args.end());
        declare(params, func->body);
        block(func->body);
        // The record leaves the stack but stays in functions. Left on the stack, it would be
        // charged with uses in code that follows the function.
        stack_.pop_back();
    }

    // The second argument is the block that directly holds the statement; locals declared by the
    // statement belong to it.
    void stat(AstStat* s, AstStatBlock* current) {
        switch (s->kind) {
            case StatKind::block:
                block(s->as<AstStatBlock>());
                break;
            case StatKind::if_: {
                auto* i = s->as<AstStatIf>();
                expr(i->condition);
                block(i->then_body);
                // The else part is a statement, either a block or another if, so it goes back
                // through stat() and not through block().
                if (i->else_body) stat(i->else_body, current);
                break;
            }
            case StatKind::while_: {
                auto* w = s->as<AstStatWhile>();
                expr(w->condition);
                block(w->body);
                break;
            }
            case StatKind::repeat: {
                auto* r = s->as<AstStatRepeat>();
                // The body goes before the condition, as in the source, where the condition can
                // use the body's locals.
                block(r->body);
                expr(r->condition);
                break;
            }
            case StatKind::return_:
                for (AstExpr* e : s->as<AstStatReturn>()->list) expr(e);
                break;
            case StatKind::expr:
                expr(s->as<AstStatExpr>()->expr);
                break;
            case StatKind::local: {
                auto* l = s->as<AstStatLocal>();
                // Functions among the values declare their parameters first, so their groups get
                // lower numbers than this statement's own group.
                for (AstExpr* e : l->values) expr(e);
                declare(l->vars, current);
                break;
            }
            case StatKind::for_: {
                auto* f = s->as<AstStatFor>();
                expr(f->from);
                expr(f->to);
                if (f->step) expr(f->step);
                AstLocal* var[] = {f->var};
                // Declared in the body and not in the enclosing block, so a boxed loop variable is
                // assigned to the body's table. The bounds and the step above are walked first, as
                // they lie outside the variable's scope.
                declare(var, f->body);
                block(f->body);
                break;
            }
            case StatKind::for_in: {
                auto* f = s->as<AstStatForIn>();
                for (AstExpr* e : f->values) expr(e);
                declare(f->vars, f->body);
                block(f->body);
                break;
            }
            case StatKind::assign: {
                auto* a = s->as<AstStatAssign>();
                // Targets are walked like any expression, so a function that only assigns to an
                // outer local still captures it.
                for (AstExpr* e : a->vars) expr(e);
                for (AstExpr* e : a->values) expr(e);
                break;
            }
            case StatKind::compound_assign: {
                auto* c = s->as<AstStatCompoundAssign>();
                expr(c->var);
                expr(c->value);
                break;
            }
            case StatKind::function: {
                auto* f = s->as<AstStatFunction>();
                // For function t.f() this counts the use of t, which is a capture when t belongs
                // to an outer function.
                expr(f->name);
                function(f->func);
                break;
            }
            case StatKind::local_function: {
                auto* f = s->as<AstStatLocalFunction>();
                AstLocal* name[] = {f->name};
                // The name is in scope in its own body. A function that calls itself by this name
                // therefore captures it, and its capture list is not empty.
                declare(name, current);
                function(f->func);
                break;
            }
            default:
                break;  // break, continue, types
        }
    }

    void expr(AstExpr* e) {
        if (const auto* local = e->as<AstExprLocal>()) {
            use(local->local);
        } else if (const auto* global = e->as<AstExprGlobal>()) {
            names_setfenv = names_setfenv || global->name == "setfenv";
        } else if (auto* func = e->as<AstExprFunction>()) {
            function(func);
        } else {
            for_each_child(e, [this](AstExpr* child) { expr(child); });
        }
    }
};

}  // namespace

// Compares each function's captures as they stand before any boxing, with reserved upvalues added
// on top. If no function is over the limit, the plan comes back empty.
BoxPlan plan_upvalue_boxes(AstStatBlock* root, std::size_t max_upvalues, std::size_t reserved) {
    BoxPlan plan;
    CaptureWalker walker;
    walker.walk_chunk(root);
    // Holds group numbers and not locals, so one captured local brings in everything declared by
    // the same statement. If local a, b = f() has only a captured by an oversized function, b is
    // boxed with it.
    std::unordered_set<std::uint32_t> boxed_groups;
    for (const auto& f : walker.functions) {
        // Reaching the limit exactly is still allowed: with a maximum of 60 and 2 reserved, 58
        // captures give 60 and pass, while 59 give 61 and have their groups boxed.
        if (f->captured.size() + reserved <= max_upvalues) continue;
        // Box every captured local: the function then captures one table per declaring block.
        for (const AstLocal* local : f->captured) boxed_groups.insert(walker.group_of[local]);
    }
    // Counts across the whole chunk and does not restart for each block, so two locals named x get
    // different keys even when they share a table.
    std::uint32_t next_key = 0;
    // Group numbers follow the walk, so tables and keys are numbered in source order.
    for (std::uint32_t group = 0; group < walker.groups.size(); ++group) {
        if (!boxed_groups.contains(group)) continue;
        for (const AstLocal* local : walker.groups[group]) {
            const AstStatBlock* where = walker.declared_in[local];
            // Gives each block one table number, counted from 1. The size is read before the
            // insertion, so the first block gets 0 + 1 = 1 and the next new one 2. For a block
            // already present, try_emplace changes nothing and hands back the number it has.
            auto [it, added] =
                plan.blocks.try_emplace(where, static_cast<std::uint32_t>(plan.blocks.size() + 1));
            // The key joins the local's name and the counter: if x is the third local boxed, its
            // key is x_3. The counter is what tells apart a local and a later one that shadows it
            // in the same block.
            plan.boxed[local] =
                BoxPlan::Slot{it->second, fmt::format("{}_{}", local->name, ++next_key)};
        }
    }
    return plan;
}

// A literal qualifies when it uses no local of an enclosing function or of the chunk; using
// globals does not count against it, since they are not captures.
std::unordered_set<const AstExprFunction*> find_shared_functions(AstStatBlock* root) {
    CaptureWalker walker;
    walker.walk_chunk(root);
    std::unordered_set<const AstExprFunction*> shared;
    // Naming setfenv anywhere gives up sharing for the whole chunk. An environment belongs to a
    // function object, so changing it on one shared object would show at every evaluation of that
    // literal.
    if (walker.names_setfenv) return shared;
    for (const auto& f : walker.functions)
        if (f->captured.empty()) shared.insert(f->node);
    return shared;
}

}  // namespace luau
