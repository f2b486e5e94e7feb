// The character body that a player's mode allows: none for spectators and for players a kit
// calls bodiless, a body at the player's place for everyone else.

#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/queries/part_shape.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::world {

void refresh_character_body(World& world, ScriptId player) {
    auto entity = entity_by_id(world, player);
    if (!entity) return;
    bool has_body = world.store.has<PlayerBody>(*entity);
    if (player_mode(world, player) == PlayerMode::Spectating ||
        kit_player_bodiless(world, player)) {
        if (has_body) {
            leave_vehicle_seat(world, player);
            remove_character_body(world, player);
        }
        return;
    }
    if (has_body) return;
    const Transform* transform = world.store.get<Transform>(*entity);
    if (!transform) return;
    create_character_body(world, player, transform->position);
    const PlayerBody* body = world.store.get<PlayerBody>(*entity);
    if (const Disguised* disguise = world.store.get<Disguised>(*entity);
        disguise && body && world.physics) {
        world.physics->set_body_shape(body->body, disguise_body_shape(disguise->shape));
    }
    if (world.mirror) refresh_grounding(world, player);
}

}  // namespace morva::world
