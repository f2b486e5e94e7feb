/*
 * Connects the lobby to the scene folders its map rows name and moves players between them. One
 * step turns map folders on or off; the other makes a folder the player's spawn source, revives or
 * spawns them there and ends spectating. Positions are then read back from the players' transforms
 * into the lobby entries.
 */
#include "morva/morva-blocks/blocks/lobby/live/lobby_folders.h"

#include "morva/morva-blocks/blocks/lobby/live/lobby_state.h"
#include "morva/morva-blocks/blocks/rounds/live/match_time.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {

namespace {

BlockCallResult call(world::World& world,
                     std::optional<world::BlockFunctionHandle> LobbyContext::*fn, ValueList args) {
    return world::call_function(world, fn, args);
}

// True only when the call succeeded, gave a value and that value is the boolean false, so a failed
// or empty answer doesn't count as "dead".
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
    const LobbyMap* row = lobby_map_by_id(world, map);
    return row ? row->folder : std::string();
}

void send_to_folder(world::World& world, ScriptId player, std::string_view folder) {
    const Value p = Value::entity(player);
    const LobbyContext* c = lobby_context(world);
    if (!c) return;
    (void)call(world, &LobbyContext::set_folder, {p, Value::string(std::string(folder))});
    // The folder is set first, so that the revival or spawn below already uses it. A dead player
    // whose revival answers true skips the spawn call.
    bool placed = false;
    if (c->health && answered_false(call(world, &LobbyContext::is_alive, {p}))) {
        placed = bool_answer(call(world, &LobbyContext::health_respawn, {p}));
    }
    if (!placed) (void)call(world, &LobbyContext::spawn, {p});
    if (c->respawn) (void)call(world, &LobbyContext::spectate, {p});
}

std::optional<schema::Vec3> entry_position(const world::World& world, ScriptId player) {
    const auto t = world::transform_of(world, player);
    return t ? std::optional<schema::Vec3>(t->position) : std::nullopt;
}

void refresh_positions(const world::World& world, LobbyState& state) {
    for (auto& [id, e] : state.entries) e.position = entry_position(world, id);
}

}  // namespace morva::blocks
