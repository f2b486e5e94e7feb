#pragma once
// Block fronts: hand-written Luau modules between a block's raw table and the scripts, each
// with its hand-written type text. A front gets the raw table as its only argument and returns
// the block's module, which it keeps every raw function in unless it replaces it.

#include <optional>
#include <string>
#include <string_view>

#include "lib/luau/runtime/run_error.h"
#include "lib/luau/runtime/value.h"

namespace luau {
class State;
}

namespace dravo::script {

/// A front's source and type stub (both with CR LF line ends).
struct BlockFront {
    std::string_view source;
    std::string_view stub;
};

/// The front of a block, when it has one: a built-in front first, else the first of the
/// built-in kits' block fronts.
std::optional<BlockFront> block_front(std::string_view block);

/// Runs a front (the chunk "@blocks/<block>", in a fresh script environment) with the raw table
/// and gives the read-only module it returns; the front's error, or a result that is no table.
luau::RunResult<luau::Value> load_front(luau::State& lua, const std::string& block,
                                        std::string_view source, const luau::Value& raw);

}  // namespace dravo::script
