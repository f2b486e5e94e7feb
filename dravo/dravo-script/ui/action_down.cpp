// The held-action test.

#include "dravo/dravo-script/ui/action_down.h"

#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/world.h"

namespace dravo::script {

void store_client_flag(lua_State* lua, bool client) {
    lua_pushboolean(lua, client);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_client_registry_name);
}

bool player_action_down(const morva::world::World& world, morva::world::ScriptId entity,
                        std::string_view action, bool client) {
    std::optional<morva::world::ControlInput> input = morva::world::control_input_of(world, entity);
    if (!input) return false;
    // The three built-in names are matched first, so a declared action with one of these ids is
    // never looked up below.
    if (action == "jump") return input->jump != 0;
    if (action == "primary") return input->primary != 0;
    if (action == "interact") return input->interact != 0;
    if (!client) return morva::world::action_held(world, entity, action);
    if (!world.local_player || *world.local_player != entity) return false;
    std::vector<dravo::package::ActionDef> actions = morva::world::game_actions(world);
    for (std::size_t n = 0; n < actions.size(); ++n) {
        // Only the first action with the id counts, even when its bit is clear. With
        // `held_actions` 5 (binary 101), the actions at positions 0 and 2 are held and the one at
        // 1 is not. The range test stands before the shift, which must stay below 32.
        if (actions[n].id != action) continue;
        return n < 32 && ((input->held_actions >> n) & 1u) != 0;
    }
    return false;
}

}  // namespace dravo::script
