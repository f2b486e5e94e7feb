#pragma once
// A block's context: what its behaviour needs of one world, found once when the world's blocks
// are set and read through members afterwards. Each block declares its own context struct
// (its typed settings, the kind index of each component it uses, a handle for each event it
// emits and for each other block's function it calls, its table rows as records) and registers
// how to build it through its binder; `resolve_block_contexts` builds every context of a world.
// Behaviours then reach theirs with `block_context<PetsContext>(world)`, a load and an index.
//
// The resolver is the only place where components, events and functions are found by text. A
// block that names something its world lacks (its own component or event, or a function of a
// block it calls) makes the world fail to build, with both names in the message.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-blocks/field_table.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/event_handle.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// Finds what one block's context holds, in the world being built.
class ContextResolver {
  public:
    ContextResolver(const World& world, std::uint32_t block);

    const World& world() const { return world_; }
    /// The block whose context is being built.
    const BlockConfig& config() const;
    const std::string& block() const;

    /// The block's settings read through its table.
    template <typename S>
    S settings(const blocks::FieldTable<S>& table) const {
        return table.read(config().settings);
    }

    /// The rows of one of the block's tables read through a record table; a table the block
    /// does not declare is an error.
    template <typename R>
    std::vector<R> rows(std::string_view table, const blocks::FieldTable<R>& records) {
        const std::vector<ValueList>* found = table_rows(table);
        if (!found) return {};
        return records.read_rows(*found);
    }

    /// The kind index of a component the block declares; an error when it is not registered.
    KindIndex component(std::string_view name);
    /// The kind index of any registered kind (an engine kind, another block's component); none
    /// when the world has no such kind.
    std::optional<KindIndex> kind(std::string_view name) const;

    /// The position of a field of a registered kind, for reading another block's component that
    /// has no record of its own; none when the kind has no field of that name.
    std::optional<std::size_t> field(KindIndex kind, std::string_view name) const;

    /// The handle of an event the block declares; an error when it declares none of that name.
    EventHandle event(std::string_view name);
    /// The handle of another block's event; none when the game does not use that block, an
    /// error when the block is used and declares no such event.
    std::optional<EventHandle> event_of(std::string_view block, std::string_view event);

    /// The handle of a function of a block this block needs; an error when the game does not
    /// use that block or the block declares no such function.
    BlockFunctionHandle call(std::string_view block, std::string_view function);
    /// The same for a block the game may leave out: none when it is not used, an error when it
    /// is used and declares no such function.
    std::optional<BlockFunctionHandle> call_if_used(std::string_view block,
                                                    std::string_view function);

    /// Records an error of the block's context.
    void fail(std::string text);
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    const std::vector<ValueList>* table_rows(std::string_view table);
    std::optional<std::uint32_t> block_position(std::string_view name) const;

    const World& world_;
    std::uint32_t block_;
    std::vector<std::string> errors_;
};

/// Builds the context of every block of the world that registered one, in block order (the
/// first block of a name when a name repeats), replacing any built before, and notes whether
/// the game uses the places block (`World::uses_places`); fails with each block's errors, one
/// per line as "block {}: {}", and then leaves the world without contexts.
base::Result<void> resolve_block_contexts(World& world);

/// The context slot of each context struct, set when its block's behaviour is registered.
template <typename C>
struct ContextSlot {
    static inline std::uint32_t index = blocks::no_context_slot;
};

/// The world's context of the block that registered `C`; null when the game does not use the
/// block (or the world was built from unbound declarations).
template <typename C>
const C* block_context(const World& world) {
    const std::uint32_t slot = ContextSlot<C>::index;
    if (slot >= world.contexts.size()) return nullptr;
    return static_cast<const C*>(world.contexts[slot].get());
}

/// Queues a block event found earlier; on a mirror world the event is dropped. A handle that
/// names no event of the world is ignored.
void emit_block_event(World& world, EventHandle handle, ValueList payload);

/// Emits the event of a context's handle, `emit_event(world, &PetsContext::hatched, payload)`;
/// nothing when the game does not use the context's block.
template <typename C>
void emit_event(World& world, EventHandle C::*event, ValueList payload) {
    if (const C* c = block_context<C>(world))
        emit_block_event(world, c->*event, std::move(payload));
}

/// The kind index a context holds, `kind_of(world, &PetsContext::collection)`; none when the
/// game does not use the context's block (or, for an optional member, the world lacks it).
template <typename C>
std::optional<KindIndex> kind_of(const World& world, KindIndex C::*kind) {
    if (const C* c = block_context<C>(world)) return c->*kind;
    return std::nullopt;
}
template <typename C>
std::optional<KindIndex> kind_of(const World& world, std::optional<KindIndex> C::*kind) {
    if (const C* c = block_context<C>(world)) return c->*kind;
    return std::nullopt;
}

/// Calls the block function of a context's handle; "the game does not use that block" when the
/// context or its handle is absent.
template <typename C>
BlockCallResult call_function(World& world, std::optional<BlockFunctionHandle> C::*function,
                              std::span<const Value> arguments) {
    const C* c = block_context<C>(world);
    if (!c || !(c->*function))
        return std::unexpected(std::string("the game does not use that block"));
    return call_block_function(world, *(c->*function), arguments);
}
template <typename C>
BlockCallResult call_function(World& world, BlockFunctionHandle C::*function,
                              std::span<const Value> arguments) {
    const C* c = block_context<C>(world);
    if (!c) return std::unexpected(std::string("the game does not use that block"));
    return call_block_function(world, c->*function, arguments);
}

}  // namespace morva::world
