/*
 * Turns the names a block uses into positions once, so that later code can reach components,
 * events and functions without searching by text. resolve_block_contexts walks the blocks and
 * gives each builder a ContextResolver, whose lookups record errors instead of stopping, so one
 * pass reports as many problems as it finds. The finished contexts are stored in the world only if
 * no block recorded an error. Events are then queued by handle, which is checked against the
 * world's blocks at each emit.
 */
#include "morva/morva-world/blocks/block_context.h"

#include <fmt/format.h>

#include <algorithm>

namespace morva::world {

ContextResolver::ContextResolver(const World& world, std::uint32_t block)
    : world_(world), block_(block) {}

// The index is not checked, so the resolver must be made with a position inside world.blocks. The
// reference points into that list.
const BlockConfig& ContextResolver::config() const { return world_.blocks[block_]; }

const std::string& ContextResolver::block() const { return config().descriptor.name; }

std::optional<std::uint32_t> ContextResolver::block_position(std::string_view name) const {
    for (std::size_t b = 0; b < world_.blocks.size(); ++b) {
        if (world_.blocks[b].descriptor.name == name) return static_cast<std::uint32_t>(b);
    }
    return std::nullopt;
}

// Null comes back only together with a recorded error. A declared table without rows yields the
// shared empty list, so the caller can tell "no rows" from "not declared".
const std::vector<ValueList>* ContextResolver::table_rows(std::string_view table) {
    const BlockConfig& own = config();
    for (std::size_t k = 0; k < own.descriptor.tables.size(); ++k) {
        if (own.descriptor.tables[k].name != table) continue;
        static const std::vector<ValueList> none;
        return k < own.table_rows.size() ? &own.table_rows[k] : &none;
    }
    fail(fmt::format("it reads a table [[{}]] it does not declare", table));
    return nullptr;
}

// The 0 returned on failure is a placeholder that could also be a real kind's index. The recorded
// error is what tells the two apart, and it makes resolve_block_contexts discard the context.
KindIndex ContextResolver::component(std::string_view name) {
    if (auto found = kind(name)) return *found;
    fail(fmt::format("its component {} is not registered", name));
    return 0;
}

std::optional<KindIndex> ContextResolver::kind(std::string_view name) const {
    return component_by_name(world_.registry, name);
}

std::optional<std::size_t> ContextResolver::field(KindIndex kind, std::string_view name) const {
    if (kind >= world_.registry.kinds.size()) return std::nullopt;
    const auto& fields = world_.registry.kinds[kind].fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) return i;
    }
    return std::nullopt;
}

namespace {

std::optional<std::uint32_t> event_position(const blocks::BlockDescriptor& d,
                                            std::string_view name) {
    for (std::size_t e = 0; e < d.events.size(); ++e) {
        if (d.events[e].name == name) return static_cast<std::uint32_t>(e);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> function_position(const blocks::BlockDescriptor& d,
                                               std::string_view name) {
    for (std::size_t f = 0; f < d.functions.size(); ++f) {
        if (d.functions[f].name == name) return static_cast<std::uint32_t>(f);
    }
    return std::nullopt;
}

}  // namespace

// Searches only the resolver's own block. On failure the default handle merely lets the builder
// carry on to its next lookup.
EventHandle ContextResolver::event(std::string_view name) {
    if (auto e = event_position(config().descriptor, name)) return EventHandle{block_, *e};
    fail(fmt::format("it emits {}, which it does not declare", name));
    return {};
}

std::optional<EventHandle> ContextResolver::event_of(std::string_view block,
                                                     std::string_view event) {
    auto b = block_position(block);
    // An unused block is a quiet none, while a used block without the event is an error, so a
    // misspelt event name does not pass for an absent block.
    if (!b) return std::nullopt;
    if (auto e = event_position(world_.blocks[*b].descriptor, event)) return EventHandle{*b, *e};
    fail(fmt::format("it hears {}.{}, which the {} block does not declare", block, event, block));
    return std::nullopt;
}

BlockFunctionHandle ContextResolver::call(std::string_view block, std::string_view function) {
    // The absent block is reported here because call_if_used treats it as normal. When the block
    // exists but lacks the function, call_if_used records the error itself, so each failed call
    // adds exactly one.
    if (!block_position(block)) {
        fail(fmt::format("it calls {}.{}, but the game does not use the {} block", block, function,
                         block));
        return {};
    }
    if (auto handle = call_if_used(block, function)) return *handle;
    return {};
}

std::optional<BlockFunctionHandle> ContextResolver::call_if_used(std::string_view block,
                                                                 std::string_view function) {
    auto b = block_position(block);
    if (!b) return std::nullopt;
    if (auto f = function_position(world_.blocks[*b].descriptor, function)) {
        return BlockFunctionHandle{*b, *f};
    }
    fail(
        fmt::format("it calls {}.{}, which the {} block does not declare", block, function, block));
    return std::nullopt;
}

void ContextResolver::fail(std::string text) { errors_.push_back(std::move(text)); }

base::Result<void> resolve_block_contexts(World& world) {
    // Cleared before any builder runs, so a failed build leaves no old contexts behind, and
    // block_context returns null while building is under way.
    world.contexts.clear();
    world.uses_places = std::ranges::any_of(
        world.blocks, [](const BlockConfig& b) { return b.descriptor.keeps_places; });
    std::vector<std::shared_ptr<const void>> contexts;
    std::string errors;
    for (std::size_t b = 0; b < world.blocks.size(); ++b) {
        const blocks::BlockDescriptor& d = world.blocks[b].descriptor;
        if (!d.resolve_context || d.context_slot == blocks::no_context_slot) continue;
        // Slots need not arrive in order: if slot 3 comes first, the list grows to four entries
        // and 0 to 2 stay null until their blocks are reached.
        if (d.context_slot >= contexts.size()) contexts.resize(d.context_slot + 1);
        // The first block to fill a slot keeps it. A builder that returned null leaves the slot
        // open to a later block with the same slot.
        if (contexts[d.context_slot]) continue;
        ContextResolver resolver(world, static_cast<std::uint32_t>(b));
        std::shared_ptr<const void> context = d.resolve_context(resolver);
        for (const std::string& error : resolver.errors()) {
            if (!errors.empty()) errors += '\n';
            errors += fmt::format("block {}: {}", d.name, error);
        }
        contexts[d.context_slot] = std::move(context);
    }
    if (!errors.empty()) return base::fail("{}", errors);
    world.contexts = std::move(contexts);
    return {};
}

void emit_block_event(World& world, EventHandle handle, ValueList payload) {
    // The block position is tested first, since the second test indexes world.blocks with it.
    const bool named = handle.block < world.blocks.size() &&
                       handle.event < world.blocks[handle.block].descriptor.events.size();
    if (world.mirror || !named) {
        // The unused payload goes to keep_spare_list, the counterpart of the take_spare_list that
        // record payloads are drawn from.
        keep_spare_list(world, std::move(payload));
        return;
    }
    world.events.push_back(handle.queued(std::move(payload)));
}

}  // namespace morva::world
