#pragma once
// The rpg block's party and item functions as block natives: the party's hero ids, recruiting
// and dismissing, a hero's numbers, gear and skills, equipping from the bag, field items on
// heroes, what the bag holds that can be worn or used, item names and the party menu switch.
// Also the block's actions. Players are named by their character entity's script id.

#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-package/action_def.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

using blocks::BlockCallResult;
using schema::ValueList;

BlockCallResult rpg_party(world::World& world, ValueList args);
BlockCallResult rpg_recruit(world::World& world, ValueList args);
BlockCallResult rpg_dismiss(world::World& world, ValueList args);
BlockCallResult rpg_hero_stats(world::World& world, ValueList args);
BlockCallResult rpg_equipped(world::World& world, ValueList args);
BlockCallResult rpg_hero_skills(world::World& world, ValueList args);
/// A worn piece the bag cannot take back undoes the whole change and answers false.
BlockCallResult rpg_equip(world::World& world, ValueList args);
BlockCallResult rpg_use_item(world::World& world, ValueList args);
BlockCallResult rpg_wearable(world::World& world, ValueList args);
BlockCallResult rpg_field_items(world::World& world, ValueList args);
BlockCallResult rpg_item_name(world::World& world, ValueList args);
BlockCallResult rpg_ui(world::World& world, ValueList args);

/// The distinct non-empty item ids of the player's bag slots holding at least one, in slot
/// order; empty without an inventory.
std::vector<std::string> bag_item_ids(const world::World& world, world::ScriptId player);

/// Gives every game its "party" action and, on the grid, turns the jump button off; actions the
/// game declares itself are kept as they are.
void rpg_actions(world::World& world, std::vector<dravo::package::ActionDef>& actions);

}  // namespace morva::kit_rpg
