// The rpg kit record's world hooks (places of map copies, fill bots, the install hook, which
// items and whether coins trade, the press prompt of map events) and the rpg block's start system.

#include "morva/morva-blocks/live/kits/kit_rpg_state.h"

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/database/rpg_hooks.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/provider/provider_hooks.h"
#include "morva/morva-kit-rpg/state/rpg_start.h"

namespace morva::blocks {

void bind_rpg_state(BlockBinder& b) {
    b.kit().hooks.push_back([](KitHooks& hooks) {
        hooks.place_at = kit_rpg::rpg_place_at;
        hooks.fill_bots_allowed = kit_rpg::fill_bots_allowed;
        hooks.on_install = kit_rpg::rpg_install_hook;
        hooks.item_tradeable = kit_rpg::item_tradeable;
        hooks.coins_tradeable = kit_rpg::coins_tradeable;
        hooks.press = kit_rpg::press_prompt;
    });
    b.system("rpg_start", kit_rpg::rpg_start);
}

}  // namespace morva::blocks
