/*
 * Calls block functions, runs block systems, and reads block settings and tables. Names are
 * resolved to a BlockFunctionHandle, a pair of positions, and calls by name and by handle meet in
 * one overload that checks the handle and the argument count. If the function has a view and every
 * argument already fits, the view reads the caller's values directly; otherwise fit_and_call
 * builds a fitted list first. Handles and the references held during a call depend on the block
 * list staying in place, which an assertion checks after each call.
 */
#include "morva/morva-world/blocks/block_runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <boost/container/small_vector.hpp>
#include <cmath>
#include <iterator>

#include "lib/base/assert.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/blocks/argument_fit.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/world_events.h"

namespace morva::world {

// Returns the first block of that name, or null. The pointer refers to the entry inside
// world.blocks, so it holds only while that list stays in place.
const BlockConfig* block_entry(const World& world, std::string_view name) {
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.name == name) return &config;
    }
    return nullptr;
}

namespace {

// The position of the block's first table of that name.
std::optional<std::size_t> table_position(const BlockConfig& config, std::string_view table) {
    const auto& tables = config.descriptor.tables;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].name == table) return i;
    }
    return std::nullopt;
}

}  // namespace

void emit_block_event(World& world, std::string_view block, std::string_view event,
                      ValueList payload) {
    // World sources have their own event lookup and emitter, so they must be separated before the
    // block search. Other names become a handle, and the handle overload of emit_block_event then
    // applies the mirror and range checks.
    if (is_world_source(block)) {
        emit_world_event(world, find_world_event(world, block, event), std::move(payload));
    } else {
        emit_block_event(world, find_block_event(world.blocks, block, event), std::move(payload));
    }
}

std::span<const Value> block_settings(const World& world, std::string_view block) {
    const BlockConfig* config = block_entry(world, block);
    if (!config) return {};
    return config->settings;
}

std::span<const ValueList> block_table(const World& world, std::string_view block,
                                       std::string_view table) {
    const BlockConfig* config = block_entry(world, block);
    if (!config) return {};
    auto k = table_position(*config, table);
    // Table declarations and rows are parallel lists, and the rows may be the shorter one. A
    // declared table at position 2 with only two row lists present therefore reads as empty.
    // block_table_fields needs no such check because it reads the declaration itself.
    if (!k || *k >= config->table_rows.size()) return {};
    return config->table_rows[*k];
}

std::span<const FieldDef> block_table_fields(const World& world, std::string_view block,
                                             std::string_view table) {
    const BlockConfig* config = block_entry(world, block);
    if (!config) return {};
    auto k = table_position(*config, table);
    if (!k) return {};
    return config->descriptor.tables[*k].fields;
}

std::expected<BlockFunctionHandle, std::string> find_block_function(const World& world,
                                                                    std::string_view block,
                                                                    std::string_view function) {
    for (std::size_t b = 0; b < world.blocks.size(); ++b) {
        const auto& descriptor = world.blocks[b].descriptor;
        // Only the first block with this name is searched. If it lacks the function, the search
        // ends with an error even when a later block of the same name declares it.
        if (descriptor.name != block) continue;
        for (std::size_t f = 0; f < descriptor.functions.size(); ++f) {
            if (descriptor.functions[f].name == function) {
                return BlockFunctionHandle{static_cast<std::uint32_t>(b),
                                           static_cast<std::uint32_t>(f)};
            }
        }
        return std::unexpected(fmt::format("block {} has no function {}", block, function));
    }
    return std::unexpected(fmt::format("unknown block {}", block));
}

std::optional<BlockFunctionHandle> find_known_function(const World& world,
                                                       blocks::KnownFunction tag) {
    // Without this test a search for none would match the first function that carries no tag. For
    // other tags the first match wins, in block order and then in declaration order.
    if (tag == blocks::KnownFunction::none) return std::nullopt;
    for (std::size_t b = 0; b < world.blocks.size(); ++b) {
        const auto& functions = world.blocks[b].descriptor.functions;
        for (std::size_t f = 0; f < functions.size(); ++f) {
            if (functions[f].known == tag) {
                return BlockFunctionHandle{static_cast<std::uint32_t>(b),
                                           static_cast<std::uint32_t>(f)};
            }
        }
    }
    return std::nullopt;
}

// Finds a function that can really be called: a declaration with neither a native nor a view
// counts as absent. The error text of find_block_function is dropped, so the caller cannot tell an
// unknown block from an unbound function.
std::optional<BlockFunctionHandle> find_bound_function(const World& world, std::string_view block,
                                                       std::string_view function) {
    auto handle = find_block_function(world, block, function);
    if (!handle) return std::nullopt;
    const auto& found = world.blocks[handle->block].descriptor.functions[handle->function];
    if (!found.native && !found.view) return std::nullopt;
    return *handle;
}

// Compares tags only, never ranges, lengths or list elements. A float 2.5 is of the right kind for
// an Int parameter, though fitting may still refuse its value, whereas a text for an Int is of the
// wrong kind. fit_and_call uses this difference to decide whether a refused argument may go
// through to a block that checks its own.
bool argument_kind_fits(const Value& value, const schema::FieldType& type) {
    using schema::TypeKind;
    using schema::ValueTag;
    const ValueTag tag = value.tag();
    switch (type.kind()) {
        case TypeKind::Bool:
            return tag == ValueTag::Bool;
        case TypeKind::Int:
        case TypeKind::Number:
            return tag == ValueTag::Int || tag == ValueTag::Float;
        case TypeKind::Vector3:
            return tag == ValueTag::Vec3;
        case TypeKind::Rotation:
            return tag == ValueTag::Rotation;
        case TypeKind::Color:
            return tag == ValueTag::Color;
        case TypeKind::String:
            return tag == ValueTag::Str;
        case TypeKind::Enum:
            return tag == ValueTag::Str || tag == ValueTag::Enum;
        case TypeKind::Entity:
            return tag == ValueTag::Entity;
        case TypeKind::List:
        case TypeKind::Record:
            return tag == ValueTag::List;
    }
    return false;
}

bool reaches_as_given(const Value& value, const schema::FieldType& type) {
    switch (type.kind()) {
        case schema::TypeKind::String:
            return value.as_str() != nullptr;
        case schema::TypeKind::List: {
            // A list of texts, each whole; its length is still held to the list's.
            const ValueList* items = value.as_list();
            // An empty list passes, since all_of holds for no items. One item that is not a text
            // sends the whole list to ordinary fitting.
            return items && type.as_list()->element().as_string() &&
                   std::all_of(items->begin(), items->end(),
                               [](const Value& item) { return item.as_str() != nullptr; });
        }
        case schema::TypeKind::Int:
            return value.as_int() != nullptr;
        case schema::TypeKind::Number: {
            // A whole number reaches a Number parameter still tagged as an int, so a function with
            // such a parameter must be ready to read either form. NaN and infinities fail the
            // finite test below and go on to coerce_value.
            if (value.as_int()) return true;
            const double* number = value.as_float();
            return number && std::isfinite(*number);
        }
        default:
            return false;
    }
}

std::optional<std::string> list_argument_refusal(const blocks::ParamDecl& param,
                                                 const Value& value) {
    const auto* list = param.type.as_list();
    const ValueList* items = value.as_list();
    // A list of exactly max_items is accepted. With a limit of 3, five items give "at most 3
    // items, got 5". A value that is not a list is left for the fitting step to judge.
    if (list == nullptr || items == nullptr || items->size() <= list->max_items)
        return std::nullopt;
    return fmt::format("argument {}: at most {} items, got {}", param.name, list->max_items,
                       items->size());
}

BlockCallResult call_block_function(World& world, std::string_view block, std::string_view function,
                                    std::span<const Value> arguments) {
    auto handle = find_block_function(world, block, function);
    if (!handle) return std::unexpected(std::move(handle.error()));
    return call_block_function(world, *handle, arguments);
}

namespace {

// The call of a function whose arguments do not all fit as they are: each is fitted to its
// parameter (in place up to the size of most parameter lists) and the view reads them there, or
// the native takes them as its own list. Kept apart from the common road, where they fit.
BlockCallResult fit_and_call(World& world, const blocks::BlockDescriptor& descriptor,
                             const blocks::BlockFunction& found, std::span<const Value> arguments) {
    // Up to eight values stay in the vector's inline storage, and more move to the heap. The
    // callers' count check keeps found.params[i] in range below, because there are never more
    // arguments than parameters.
    boost::container::small_vector<Value, 8> fitted;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const blocks::ParamDecl& param = found.params[i];
        // The length is checked before the as_given shortcut, which skips coerce_value and would
        // otherwise let an overlong list of texts through.
        if (auto refused = list_argument_refusal(param, arguments[i])) {
            return std::unexpected(fmt::format("{}.{}: {}", descriptor.name, found.name, *refused));
        }
        if (param.as_given && reaches_as_given(arguments[i], param.type)) {
            fitted.push_back(arguments[i]);
            continue;
        }
        auto value = schema::coerce_value(arguments[i], param.type);
        if (!value) {
            // Reached only after fitting has failed. A block that checks its own arguments
            // receives a value of the wrong kind unchanged, but a value of the right kind that was
            // refused, such as an int that coerce_value rejects for an Int parameter, is still an
            // error. Pushing the original keeps fitted aligned with the parameter positions.
            if (!argument_kind_fits(arguments[i], param.type) && descriptor.checks_own_arguments) {
                fitted.push_back(arguments[i]);
                continue;
            }
            return std::unexpected(fmt::format("{}.{}: argument {}: {}", descriptor.name,
                                               found.name, param.name, value.error()));
        }
        fitted.push_back(std::move(*value));
    }
    // A view is preferred when both are bound. It reads fitted in place, and that storage ends
    // with this call, so the view must not keep references to it.
    if (found.view) return found.view(world, fitted);
    if (!found.native)
        return std::unexpected(fmt::format("{}.{} has no native", descriptor.name, found.name));
    // The native takes ownership of a ValueList, so the values are moved out of the small vector,
    // which must not be read afterwards.
    return found.native(world, ValueList(std::make_move_iterator(fitted.begin()),
                                         std::make_move_iterator(fitted.end())));
}

}  // namespace

BlockCallResult call_block_function(World& world, BlockFunctionHandle handle,
                                    std::span<const Value> arguments) {
    // A handle is only a pair of positions, so one from another world or a default one may point
    // nowhere. The block test comes first because the function test indexes with it.
    if (handle.block >= world.blocks.size() ||
        handle.function >= world.blocks[handle.block].descriptor.functions.size()) {
        return std::unexpected(std::string("no such block function"));
    }
    const auto& descriptor = world.blocks[handle.block].descriptor;
    // The block list never changes while the world lives, so the function stays in place
    // while its native runs.
    const blocks::BlockFunction& found = descriptor.functions[handle.function];
    // Trailing parameters declared optional may be left out.
    std::size_t required = found.params.size();
    while (required > 0 && found.params[required - 1].optional) --required;
    if (arguments.size() > found.params.size() || arguments.size() < required) {
        return std::unexpected(fmt::format("{}.{} takes {} arguments, got {}", descriptor.name,
                                           found.name, found.params.size(), arguments.size()));
    }
    // Both are taken before the call so that the assertion below can notice a reallocated or
    // resized list, either of which could leave descriptor and found dangling.
    const BlockConfig* const blocks_before = world.blocks.data();
    const std::size_t block_count = world.blocks.size();
    // Starts false for a function without a view, which sends it to fit_and_call even when its
    // arguments fit, since a native needs a list of its own. With a view, the loop stops at the
    // first argument that would change. A call without arguments goes straight to the view.
    bool fit = static_cast<bool>(found.view);
    for (std::size_t i = 0; i < arguments.size() && fit; ++i)
        fit = schema::fits_unchanged(arguments[i], found.params[i].type);
    BlockCallResult result =
        fit ? found.view(world, arguments) : fit_and_call(world, descriptor, found, arguments);
    TOVLEN_ASSERT(world.blocks.data() == blocks_before && world.blocks.size() == block_count,
                  "a block function's native leaves the block list in place");
    return result;
}

void run_block_systems(World& world, std::uint8_t phase) {
    // By position: the block list stays in place for the world's life, and a system may change
    // everything else of the world while the others wait.
    for (std::size_t b = 0; b < world.blocks.size(); ++b) {
        // This reference is held across each run call, so a system that added or removed blocks
        // would break the loop. Systems of a phase run in block order, then in declaration order,
        // and each sees the changes made by those before it. Entries without a run function are
        // skipped.
        const auto& systems = world.blocks[b].descriptor.systems;
        for (std::size_t k = 0; k < systems.size(); ++k) {
            if (systems[k].phase == phase && systems[k].run) systems[k].run(world);
        }
    }
}

}  // namespace morva::world
