#pragma once
// The raw block table under every block module: one native per script function the block
// declares, which converts the arguments to the block's field types and calls the block inside
// the lent world through the handle it found when the table was built (a trailing function is a
// callback for the block's later answer), and one `on<Event>` per declared event, which adds a
// handler for the running script.

#include <memory>
#include <string>

#include "dravo/dravo-script/host/script_state.h"
#include "morva/morva-world/registry/registry.h"

struct lua_State;

namespace dravo::script {

/// A block's script functions and events, in declaration order.
struct BlockApi {
    std::vector<morva::world::FunctionSignature> functions;
    std::vector<morva::world::EventDecl> events;
};

/// The API of the first block of that name; none when the game does not use it.
std::optional<BlockApi> block_api_by_name(const morva::world::World& world, std::string_view block);

/// Pushes the read-only raw table of `block`, whose functions keep the handles of their block
/// functions in `world` (a host later lent another world finds them again there). Raises Luau
/// errors.
void push_raw_block_table(lua_State* lua, const std::shared_ptr<ScriptState>& state,
                          const morva::world::World& world, const std::string& block,
                          const BlockApi& api);

}  // namespace dravo::script
