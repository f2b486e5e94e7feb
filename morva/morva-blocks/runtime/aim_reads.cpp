/*
 * Casts the player's aim ray through the physics world, maps the body it hits to the entity that
 * owns it, and tests that entity for the named component. A step that finds nothing ends the
 * search.
 */
#include "morva/morva-blocks/runtime/aim_reads.h"

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<ScriptId> aimed_entity_with(const world::World& world, ScriptId player, float reach,
                                          std::string_view component) {
    const auto kind = world::component_by_name(world.registry, component);
    if (!kind || !world.physics) return std::nullopt;
    const auto ray = world::player_aim_ray(world, player);
    if (!ray) return std::nullopt;
    const auto hit = world.physics->cast_ray(ray->origin, ray->direction, reach,
                                             world::player_body_handle(world, player));
    if (!hit) return std::nullopt;
    const auto owner = world.body_index.find(hit->body);
    if (owner == world.body_index.end()) return std::nullopt;
    // The search does not look past the first hit: a wall in front of a stall gives none, although
    // the stall holds the component.
    if (!world::has_component(world, owner->second, *kind)) return std::nullopt;
    return owner->second;
}

}  // namespace morva::blocks
