#pragma once
// Upvalue boxes: LuaJIT lets a function capture at most 60 outer locals, Luau 200. Locals that
// would push a function past LuaJIT's limit move into a table made when their block is entered
// (one table per block instance, so loops still get fresh locals per iteration); the function
// then captures the table instead of each local.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "lib/luau/frontend/ast.h"

namespace luau {

/// Which locals live in block tables, and which blocks make one.
struct BoxPlan {
    /// Where a boxed local lives: the table of block `block` under `key`.
    struct Slot {
        std::uint32_t block = 0;
        std::string key;
    };
    std::unordered_map<const AstLocal*, Slot> boxed;
    /// Blocks that create a box table on entry, with the table's number.
    std::unordered_map<const AstStatBlock*, std::uint32_t> blocks;
};

/// Plans boxes so that every function of `root` captures at most `max_upvalues` values, counting
/// `reserved` extra upvalues per function (the helper table).
BoxPlan plan_upvalue_boxes(AstStatBlock* root, std::size_t max_upvalues, std::size_t reserved);

/// The function literals of `root` that capture no local of an enclosing function (none where
/// the chunk names `setfenv`, which moves a function's environment): Luau's compiler makes each
/// such literal one function object, made once and handed out again at every evaluation.
std::unordered_set<const AstExprFunction*> find_shared_functions(AstStatBlock* root);

}  // namespace luau
