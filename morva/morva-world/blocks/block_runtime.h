#pragma once
// The world's side of the block runtime: queuing block events, reading a block's resolved
// settings and table rows by name, calling a block's script-visible function by name with
// every argument fitted to its parameter, and running the blocks' per-tick systems.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

using blocks::BlockCallResult;

/// Queues the event of those names with its ids: a block's (the first block of that name) or
/// one of the world's own (see world_events.h); names the world has no event for queue
/// nothing, as a mirror world queues nothing. For tests and tools: behaviours emit through the
/// handles found once.
void emit_block_event(World& world, std::string_view block, std::string_view event,
                      ValueList payload);

/// The configuration of the first block whose name is exactly `name`; null when the game does
/// not use it.
const BlockConfig* block_entry(const World& world, std::string_view name);

/// The settings of the first block of that name; empty when the game does not use it.
std::span<const Value> block_settings(const World& world, std::string_view block);

/// The rows of one of a block's tables; empty when the block or table is absent.
std::span<const ValueList> block_table(const World& world, std::string_view block,
                                       std::string_view table);

/// The fields of one of a block's tables; empty when the block or table is absent.
std::span<const FieldDef> block_table_fields(const World& world, std::string_view block,
                                             std::string_view table);

/// A block function found once by name: its block's position in the world's block list and its
/// position among the block's functions. The block list is fixed for a world's life, so a
/// handle stays good for the world it was found in.
struct BlockFunctionHandle {
    std::uint32_t block = 0;
    std::uint32_t function = 0;
};

/// The handle of the first block of that name's function of that name, or the refusal text of
/// `call_block_function`.
std::expected<BlockFunctionHandle, std::string> find_block_function(const World& world,
                                                                    std::string_view block,
                                                                    std::string_view function);

/// The handle of the function of the first block that tags a function with `tag`; none when no
/// block of the world does.
std::optional<BlockFunctionHandle> find_known_function(const World& world,
                                                       blocks::KnownFunction tag);

/// The handle of a block function that has a native or a view bound; none when the game does not
/// use the block, the block has no such function or its function has no behaviour yet. Per-tick
/// engine calls find their functions once through this and skip the unbound ones.
std::optional<BlockFunctionHandle> find_bound_function(const World& world, std::string_view block,
                                                       std::string_view function);

/// Calls a block function by name: the argument count must match (trailing parameters declared
/// optional may be left out) and each argument is fitted to its parameter's type first; the
/// caller's values are never changed.
BlockCallResult call_block_function(World& world, std::string_view block, std::string_view function,
                                    std::span<const Value> arguments);

/// The same call through a handle found earlier, without any name search. Arguments that
/// already fit go to a bound view native as they are, without a copy.
BlockCallResult call_block_function(World& world, BlockFunctionHandle handle,
                                    std::span<const Value> arguments);

/// Runs every system of the given phase, block by block in block order, each block's systems
/// in declaration order.
void run_block_systems(World& world, std::uint8_t phase);

}  // namespace morva::world
