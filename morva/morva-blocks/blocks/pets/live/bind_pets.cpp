// The pets block's behaviour: its 25 calls, the `pets` and `pets_follow` systems, the hooks
// (a player leaving, the Pets action, combat targets from the step's hits), the egg sheet's UI
// messages and replies, and the bots' query for the stands they can pay at.

#include "morva/morva-blocks/blocks/pets/live/combat.h"
#include "morva/morva-blocks/blocks/pets/live/follow.h"
#include "morva/morva-blocks/blocks/pets/live/hatch.h"
#include "morva/morva-blocks/blocks/pets/live/levels.h"
#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/pets/live/pet_calls.h"
#include "morva/morva-blocks/blocks/pets/live/stands.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_context.h"
#include "morva/morva-blocks/blocks/pets/reads/pets_scene_check.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_pets(BlockBinder& b) {
    b.scene_check(check_pets_scene, 2);
    b.context<PetsContext>(resolve_pets_context);
    bind_pet_calls(b);
    b.system("pets", run_pets_system);
    b.system("pets_follow", run_pets_follow_system);
    b.hook(Hook::player_left, pets_on_player_left);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               add_pets_action(world, actions);
           });
    b.hook(Hook::events, combat_pet_targeting);
    b.hook(HostHook::ui_tick, pets_tick_requests);
    b.hook(HostHook::ui_reply, UiReplyHook{claims_route(UiReplyRoute::Kind::Pets), pets_ui_reply});
    b.hook(HostHook::settle, flush_all_pet_xp);
    b.bot_query<std::vector<schema::Vec3> (*)(const world::World&, ScriptId)>(
        "affordable_egg_stands", [](const world::World& world, ScriptId bot) {
            std::vector<schema::Vec3> points;
            for (const auto& [x, y, z] : affordable_egg_stands(world, bot))
                points.push_back({x, y, z});
            return points;
        });
}

}  // namespace morva::blocks
