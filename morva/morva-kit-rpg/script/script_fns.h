#pragma once
// The rpg block's travel, map, battle, inn, flag and number functions as block natives. Errors
// are the texts the calling script sees; players are named by their character entity's script
// id.

#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

using blocks::BlockCallResult;
using schema::ValueList;

BlockCallResult rpg_travel(world::World& world, ValueList args);
BlockCallResult rpg_map_of(world::World& world, ValueList args);
BlockCallResult rpg_tile_of(world::World& world, ValueList args);
BlockCallResult rpg_start_battle(world::World& world, ValueList args);
BlockCallResult rpg_in_battle(world::World& world, ValueList args);
BlockCallResult rpg_battle_damage(world::World& world, ValueList args);
BlockCallResult rpg_battle_heal(world::World& world, ValueList args);
BlockCallResult rpg_battle_status(world::World& world, ValueList args);
BlockCallResult rpg_battle_text(world::World& world, ValueList args);
BlockCallResult rpg_enemy_act(world::World& world, ValueList args);
BlockCallResult rpg_watch_enemy(world::World& world, ValueList args);
/// The scripted command names that the game's scripts handle through Rpg.onCommand, each once
/// (a world resource).
struct ScriptCommands {
    std::vector<std::string> names;
};
/// Notes a scripted command name that a script handles, so that the checks know it.
BlockCallResult rpg_watch_command(world::World& world, ValueList args);
/// Takes out of `warnings` those about scripted map commands that a script of the game
/// handles (noted in `world` while its scripts ran).
void drop_handled_command_warnings(dravo::package::Issues& warnings, const world::World& world);
BlockCallResult rpg_set_inn(world::World& world, ValueList args);
BlockCallResult rpg_flag(world::World& world, ValueList args);
BlockCallResult rpg_set_flag(world::World& world, ValueList args);
BlockCallResult rpg_var(world::World& world, ValueList args);
BlockCallResult rpg_set_var(world::World& world, ValueList args);

}  // namespace morva::kit_rpg
