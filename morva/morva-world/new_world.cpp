#include "morva/morva-world/new_world.h"

#include <algorithm>

#include "morva/morva-world/blocks/block_context.h"

namespace morva::world {

base::Result<World> new_world(WorldOptions options, std::vector<BlockConfig> blocks,
                              std::unique_ptr<PhysicsWorld> physics) {
    World world;
    for (const BlockConfig& config : blocks) {
        const blocks::BlockDescriptor& block = config.descriptor;
        for (const blocks::BlockComponent& component : block.components) {
            ComponentDef def{component.name, clone_fields(component.fields), component.replicated,
                             component.ops};
            auto added = register_component(world.registry, std::move(def), block.name);
            if (!added) return base::fail("block {}: {}", block.name, added.error().message());
        }
        BlockSignature signature;
        for (const blocks::BlockFunction& f : block.functions) {
            signature.functions.push_back(FunctionSignature{f.returns, f.name, f.params});
        }
        signature.events = block.events;
        signature.name = block.name;
        world.registry.blocks.push_back(std::move(signature));
    }
    world.blocks = std::move(blocks);
    world.known_events = find_known_events(world.blocks);
    world.physics = std::move(physics);
    world.tick_hz = std::clamp<std::uint32_t>(options.tick_hz, 20, 60);
    world.max_players = std::clamp<std::uint32_t>(options.max_players, 1, 128);
    world.mirror = options.mirror;
    world.seed = options.seed;
    world.random_state = options.seed;
    if (auto resolved = resolve_block_contexts(world); !resolved)
        return base::fail(resolved.error());
    return world;
}

BlockConfig block_config_defaults(blocks::BlockDescriptor descriptor) {
    BlockConfig config;
    config.settings.reserve(descriptor.settings.size());
    for (const FieldDef& setting : descriptor.settings)
        config.settings.push_back(setting.default_value);
    config.table_rows.resize(descriptor.tables.size());
    config.descriptor = std::move(descriptor);
    return config;
}

FieldType clone_schema_type(const FieldType& type) { return type; }

std::vector<FieldDef> clone_fields(const std::vector<FieldDef>& fields) { return fields; }

}  // namespace morva::world
