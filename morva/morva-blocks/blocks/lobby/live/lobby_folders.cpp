#include "morva/morva-blocks/blocks/lobby/live/lobby_folders.h"

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {

namespace {

BlockCallResult call(world::World& world, std::string_view block, std::string_view fn,
                     ValueList args) {
    return world::call_block_function(world, block, fn, args);
}

bool answered_false(const BlockCallResult& r) {
    return r && *r && (*r)->as_bool() && !*(*r)->as_bool();
}

}  // namespace

void switch_map_folders(world::World& world, std::optional<std::string_view> map) {
    for (const LobbyMap& row : read_lobby_maps(world)) {
        if (row.folder.empty()) continue;
        (void)world::apply_world_op(world,
                                    world::op::SetFolderEnabled{row.folder, map && row.id == *map});
    }
}

std::string map_folder(const world::World& world, std::string_view map) {
    for (const LobbyMap& row : read_lobby_maps(world)) {
        if (row.id == map) return row.folder;
    }
    return {};
}

void send_to_folder(world::World& world, ScriptId player, std::string_view folder) {
    const Value p = Value::entity(player);
    (void)call(world, "spawning", "setFolder", {p, Value::string(std::string(folder))});
    bool placed = false;
    if (world::block_entry(world, "health") &&
        answered_false(call(world, "health", "isAlive", {p}))) {
        placed = bool_answer(call(world, "health", "respawn", {p}));
    }
    if (!placed) (void)call(world, "spawning", "respawn", {p});
    if (world::block_entry(world, "respawn")) {
        (void)call(world, "respawn", "spectate", {p});
    }
}

std::optional<schema::Vec3> entry_position(const world::World& world, ScriptId player) {
    const auto t = world::transform_of(world, player);
    return t ? std::optional<schema::Vec3>(t->position) : std::nullopt;
}

void refresh_positions(const world::World& world, LobbyState& state) {
    for (auto& [id, e] : state.entries) e.position = entry_position(world, id);
}

}  // namespace morva::blocks
