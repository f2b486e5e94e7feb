#include "morva/morva-world/install.h"

#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/characters/move_settings.h"

namespace morva::world {

blocks::WorldInstall world_install() {
    blocks::WorldInstall install;
    install.insert_view = [](World& world, ViewKind view) { insert_view(world, view); };
    install.set_items = [](World& world, std::vector<ItemDef> items) {
        set_items(world, std::move(items));
    };
    install.insert_actions = [](World& world, std::vector<ActionDef> actions) {
        insert_actions(world, std::move(actions));
    };
    // `install_package` refuses conflicting kits before this step, so the check here only
    // guards callers that store kits some other way.
    install.set_kits = [](World& world, std::vector<blocks::KitEntry> kits) {
        install_kit_slots(world, std::move(kits));
    };
    return install;
}

}  // namespace morva::world
