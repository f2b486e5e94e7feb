/*
 * Answers who carries what by looking up the `Carrying` and `Carried` kinds by name and reading
 * the entity in the component's first value.
 */
#include "morva/morva-blocks/runtime/carry_reads.h"

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<ScriptId> carrying_of(const world::World& world, ScriptId player) {
    const auto kind = component_kind_id(world, "Carrying");
    // A null pointer stands for both an unregistered kind and an entity without the component, so
    // the two cases give the same none.
    const ValueList* carrying = kind ? world::component_values(world, player, *kind) : nullptr;
    return carrying ? entity_of(item_at(*carrying, 0)) : std::nullopt;
}

std::optional<ScriptId> carried_by(const world::World& world, ScriptId entity) {
    const auto kind = component_kind_id(world, "Carried");
    const ValueList* carried = kind ? world::component_values(world, entity, *kind) : nullptr;
    return carried ? entity_of(item_at(*carried, 0)) : std::nullopt;
}

std::optional<std::string> throw_press_label(const world::World& world, ScriptId player) {
    // The block is checked before its settings are read, so the default for a missing `grab`
    // cannot turn the label on in a game without it.
    if (!world::uses_block(world.registry, "physics_play")) return std::nullopt;
    // `grab`, the block's first setting, is on unless set to false.
    const std::span<const Value> settings = world::block_settings(world, "physics_play");
    if (!bool_of(item_at(settings, 0), true)) return std::nullopt;
    if (!carrying_of(world, player)) return std::nullopt;
    return "Throw";
}

}  // namespace morva::blocks
