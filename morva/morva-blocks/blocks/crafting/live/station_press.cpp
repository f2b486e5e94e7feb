#include "morva/morva-blocks/blocks/crafting/live/station_press.h"

#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-world/queries/aimed.h"
#include "morva/morva-world/entities/phases.h"

namespace morva::blocks {

void open_station_press(world::World& world, ScriptId player) {
    const auto station = world::aimed_entity_with(world, player, static_cast<float>(station_range(world)),
                                           "CraftingStation");
    if (!station) return;
    world::emit_place_event(world, "crafting", "Opened",
                            {Value::entity(player), Value::entity(*station)});
}

}  // namespace morva::blocks
