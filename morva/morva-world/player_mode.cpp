#include "morva/morva-world/player_mode.h"

#include "morva/morva-world/block_runtime.h"

namespace morva::world {

std::string_view player_mode_name(PlayerMode mode) {
    switch (mode) {
        case PlayerMode::Playing:
            return "playing";
        case PlayerMode::Waiting:
            return "waiting";
        case PlayerMode::Spectating:
            return "spectating";
    }
    return "playing";
}

PlayerMode player_mode(const World& world, ScriptId entity) {
    auto handle = entity_by_id(world, entity);
    const ModeOf* mode = handle ? world.store.get<ModeOf>(*handle) : nullptr;
    return mode ? mode->mode : PlayerMode::Playing;
}

bool is_spectator(const World& world, ScriptId entity) {
    auto handle = entity_by_id(world, entity);
    const ModeOf* mode = handle ? world.store.get<ModeOf>(*handle) : nullptr;
    return mode && mode->spectator;
}

void set_player_mode(World& world, ScriptId entity, bool spectating) {
    auto handle = entity_by_id(world, entity);
    if (!handle) return;
    ModeOf mode;
    if (const ModeOf* held = world.store.get<ModeOf>(*handle)) mode = *held;
    PlayerMode old = mode.mode;
    mode.spectator = spectating;
    mode.mode = spectating ? PlayerMode::Spectating : PlayerMode::Playing;
    world.store.insert(*handle, mode);
    if (mode.mode != old) {
        emit_block_event(world, "player_controller", "ModeChanged",
                         {Value::entity(entity), Value::string(std::string(player_mode_name(old))),
                          Value::string(std::string(player_mode_name(mode.mode)))});
    }
}

}  // namespace morva::world
