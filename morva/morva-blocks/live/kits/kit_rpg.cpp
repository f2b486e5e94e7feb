// The rpg kit's behaviour: its battle screen as the kit's view state, the tests of its "Maps"
// and "Database" requirements, and the patch of a running world's maps when files of its
// `maps` folder change.

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kits/kit_rpg_book.h"
#include "morva/morva-blocks/live/kits/kit_rpg_state.h"
#include "morva/morva-blocks/live/kits/rpg/bind_battles.h"
#include "morva/morva-blocks/live/kits/rpg/bind_runner.h"
#include "morva/morva-blocks/live/kits/rpg/bind_script.h"
#include "morva/morva-blocks/live/kits/rpg/bind_view.h"
#include "morva/morva-blocks/live/kits/rpg/bind_walking.h"
#include "morva/morva-kit-rpg/items/item_keys.h"
#include "morva/morva-kit-rpg/screen/view_state.h"
#include "morva/morva-kit-rpg/world/map_patch.h"

namespace morva::blocks {

void bind_kit_rpg(BlockBinder& b) {
    // The binder bears the rpg block's name, so the context is that block's.
    b.context<kit_rpg::RpgContext>(kit_rpg::resolve_rpg_context);
    b.kit().view_state = kit_rpg::new_battle_screen_state;
    b.kit().requirement_tests = {{"Maps", kit_rpg::maps_requirement_met},
                                 {"Database", kit_rpg::database_requirement_met}};
    // The kit reads only its `maps` folder; the first file that cannot be patched in place
    // answers for the whole change, which then needs a new world.
    b.kit().folder_patcher =
        [](world::World& world,
           const std::vector<dravo::package::SectionFile>& files) -> std::optional<std::string> {
        for (const dravo::package::SectionFile& file : files) {
            if (auto refused = kit_rpg::patch_rpg_map(world, "maps", file)) return refused;
        }
        return std::nullopt;
    };
    bind_rpg_state(b);
    bind_rpg_battles(b);
    bind_rpg_book(b);
    bind_rpg_walking(b);
    bind_rpg_script(b);
    bind_rpg_runner(b);
    bind_rpg_view(b);
}

}  // namespace morva::blocks
