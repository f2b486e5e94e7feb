#include "morva/morva-blocks/blocks/crafting/live/station_press.h"

#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-blocks/runtime/aim_reads.h"
#include "morva/morva-world/entities/phases.h"

namespace morva::blocks {

void open_station_press(world::World& world, ScriptId player) {
    const auto station = aimed_entity_with(world, player, static_cast<float>(station_range(world)),
                                           "CraftingStation");
    if (!station) return;
    world::emit_place_event(world, "crafting", "Opened",
                            {Value::entity(player), Value::entity(*station)});
}

}  // namespace morva::blocks
