/*
 * Answers questions about a world's blocks by name and runs their functions and systems. Lookups
 * go through find_block, a linear scan of the world's block list, and hand back spans that view
 * the world's own storage rather than copies. A function call passes through name lookup, argument
 * count, and fitting of each value to its parameter type before the native runs. Failures come
 * back as error text in the result, while the plain lookups return empty spans.
 */
#include "morva/morva-world/block_runtime.h"

#include <fmt/format.h>

#include <functional>

#include "morva/morva-schema/coerce_value.h"

namespace morva::world {

namespace {

// When a name repeats, the first block in list order wins. The pointer aims into world.blocks, so
// a change to that list can leave it dangling.
const BlockConfig* find_block(const World& world, std::string_view name) {
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.name == name) return &config;
    }
    return nullptr;
}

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
    // A mirror world queues nothing, and the payload is dropped with the call. Neither name is
    // checked against the declared blocks here.
    if (world.mirror) return;
    world.events.push_back(BlockEvent{std::string(block), std::string(event), std::move(payload)});
}

std::span<const Value> block_settings(const World& world, std::string_view block) {
    const BlockConfig* config = find_block(world, block);
    if (!config) return {};
    return config->settings;
}

std::span<const ValueList> block_table(const World& world, std::string_view block,
                                       std::string_view table) {
    const BlockConfig* config = find_block(world, block);
    if (!config) return {};
    auto k = table_position(*config, table);
    // Rows are matched to table declarations by position, and table_rows may be shorter than the
    // declarations. With three tables declared and rows for two, the third table reads as empty
    // instead of indexing past the end.
    if (!k || *k >= config->table_rows.size()) return {};
    return config->table_rows[*k];
}

std::span<const FieldDef> block_table_fields(const World& world, std::string_view block,
                                             std::string_view table) {
    const BlockConfig* config = find_block(world, block);
    if (!config) return {};
    auto k = table_position(*config, table);
    if (!k) return {};
    return config->descriptor.tables[*k].fields;
}

BlockCallResult call_block_function(World& world, std::string_view block, std::string_view function,
                                    std::span<const Value> arguments) {
    const BlockConfig* config = find_block(world, block);
    if (!config) return std::unexpected(fmt::format("unknown block {}", block));
    const blocks::BlockFunction* found = nullptr;
    for (const auto& f : config->descriptor.functions) {
        if (f.name == function) {
            found = &f;
            break;
        }
    }
    if (!found) return std::unexpected(fmt::format("block {} has no function {}", block, function));
    // Trailing parameters declared optional may be left out.
    std::size_t required = found->params.size();
    while (required > 0 && found->params[required - 1].optional) --required;
    if (arguments.size() > found->params.size() || arguments.size() < required) {
        return std::unexpected(fmt::format("{}.{} takes {} arguments, got {}", block, function,
                                           found->params.size(), arguments.size()));
    }
    ValueList fitted;
    fitted.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const blocks::ParamDecl& param = found->params[i];
        auto value = schema::coerce_value(arguments[i], param.type);
        if (!value) {
            return std::unexpected(
                fmt::format("{}.{}: argument {}: {}", block, function, param.name, value.error()));
        }
        fitted.push_back(std::move(*value));
    }
    // Tested after fitting, so an argument that does not fit is reported ahead of a missing
    // native.
    if (!found->native) return std::unexpected(fmt::format("{}.{} has no native", block, function));
    // A copy: the native may change the world, and with it the block list that holds it.
    blocks::NativeFn native = found->native;
    return native(world, std::move(fitted));
}

void run_block_systems(World& world, std::uint8_t phase) {
    // Collect first: a system may change the world's block list while the others wait.
    std::vector<std::function<void(World&)>> systems;
    for (const BlockConfig& config : world.blocks) {
        for (const auto& system : config.descriptor.systems) {
            if (system.phase == phase && system.run) systems.push_back(system.run);
        }
    }
    for (auto& run : systems) run(world);
}

}  // namespace morva::world
