#include "morva/morva-world/queries/aimed.h"

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::world {

std::optional<ScriptId> aimed_entity(const World& world, ScriptId player, float reach) {
    if (!world.physics) return std::nullopt;
    const auto ray = player_aim_ray(world, player);
    if (!ray) return std::nullopt;
    const auto hit = world.physics->cast_ray(ray->origin, ray->direction, reach,
                                             player_body_handle(world, player));
    if (!hit) return std::nullopt;
    const auto owner = world.body_index.find(hit->body);
    if (owner == world.body_index.end()) return std::nullopt;
    return owner->second;
}

std::optional<ScriptId> aimed_entity_with(const World& world, ScriptId player, float reach,
                                          KindIndex kind) {
    const auto aimed = aimed_entity(world, player, reach);
    if (!aimed || !has_component(world, *aimed, kind)) return std::nullopt;
    return aimed;
}

}  // namespace morva::world
