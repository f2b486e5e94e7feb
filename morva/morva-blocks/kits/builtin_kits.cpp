// The program's two genre kits as far as the engine's dispatch reads them: the 2d kit (chosen
// by a 2D view; its movement rules; three camera functions on `Camera`) and the rpg kit (chosen by
// an `rpg` pin or files in `maps/`, which it reads: at most 64 files of at most 1 MiB; the rpg
// block's front "@blocks/rpg" with its type stub and the party menu "@std/rpg"; its checks of
// the maps folder, the item rows and values and the tables' references), with their blocks'
// declarations and the kits' Luau texts, and the rpg kit's two requirements, "Maps" (a top-down
// view) and "Database" (the rpg block). The 2d natives, the rpg natives and the requirements'
// tests come with the 2D and RPG code.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/embedded_file.h"
#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/blocks/maps/maps_folder_check.h"
#include "morva/morva-blocks/blocks/rpg/rpg_checks.h"
#include "morva/morva-blocks/kits/genre_kit.h"

namespace morva::blocks {

std::span<const base::EmbeddedFile> kit_front_files();

namespace {

// A kit's built-in Luau text: the front of a script function ("Camera.setMode"), of a block
// ("@blocks/rpg") or a block's type stub ("@blocks/rpg.d"), or an engine UI module ("@std/rpg").
std::string kit_front(std::string_view kit, std::string_view full_name) {
    for (const base::EmbeddedFile& file : kit_front_files()) {
        if (file.group == kit && file.path == full_name) return std::string(file.bytes);
    }
    return {};
}

using dravo::package::Package;
using dravo::package::ViewKind;

GenreKit kit_2d() {
    GenreKit kit;
    kit.name = "2d";
    kit.uses = [](const Package& package, const std::vector<std::string>&) {
        ViewKind view = package.manifest.view;
        return view == ViewKind::two_d_side || view == ViewKind::two_d_top;
    };
    kit.block_set = [] {
        KitBlockSet set;
        set.blocks = kit_blocks("2d");
        set.always_on = {"free_camera"};
        return set;
    };
    kit.hooks = [] {
        KitHooks hooks;
        hooks.rules = &kit_2d_move_rules();
        return hooks;
    };
    kit.script_functions = {
        KitScriptFunction{
            "Camera", "setBackground", kit_front("2d", "Camera.setBackground"), {}, 1},
        KitScriptFunction{"Camera", "setMode", kit_front("2d", "Camera.setMode"), {}, 0},
        KitScriptFunction{
            "Camera", "screenToWorld", kit_front("2d", "Camera.screenToWorld"), {}, 1},
    };
    return kit;
}

GenreKit kit_rpg() {
    GenreKit kit;
    kit.name = "rpg";
    kit.uses = [](const Package& package, const std::vector<std::string>& folders) {
        const auto& pins = package.manifest.blocks;
        bool pinned = std::any_of(pins.begin(), pins.end(), [](const dravo::package::BlockPin& p) {
            return p.name == "rpg";
        });
        return pinned || std::find(folders.begin(), folders.end(), "maps") != folders.end();
    };
    kit.block_set = [] {
        KitBlockSet set;
        set.blocks = kit_blocks("rpg");
        set.always_on = {"maps"};
        set.companions = {{"rpg", {"inventory", "currency", "save"}}};
        set.config_check = check_rpg_tables;
        return set;
    };
    kit.hooks = [] {
        KitHooks hooks;
        hooks.folders.push_back(KitFolder{"maps", 64, 1048576});
        hooks.item_keys = {"kind",  "slot",  "stats",  "heal",  "mp",       "revive",
                           "skill", "price", "battle", "field", "tradeable"};
        hooks.check_package = check_maps_folder;
        hooks.check_item = check_item_values;
        return hooks;
    };
    kit.block_fronts = {
        KitBlockFront{"rpg", kit_front("rpg", "@blocks/rpg"), kit_front("rpg", "@blocks/rpg.d")}};
    kit.ui_modules = {KitUiModule{"rpg", kit_front("rpg", "@std/rpg")}};
    // Its maps are drawn from above, and its heroes, items, battles and map events are the rpg
    // block's; the tests come with the kit's behaviour.
    kit.requirements = {
        KitRequirement{"Maps", "the view \"2d-top\"", "view", "its maps are not loaded", nullptr},
        KitRequirement{"Database", "the block \"rpg\" ([blocks.rpg])", "blocks",
                       "no map event, party or battle runs", nullptr},
    };
    return kit;
}

}  // namespace

const std::vector<GenreKit>& builtin_kits() {
    // Immutable program-wide data, built once on first use and never destroyed: a game server
    // thread still ticking the kits while the process exits must not meet a freed list.
    static const auto* const kits = new std::vector<GenreKit>{kit_2d(), kit_rpg()};
    return *kits;
}

}  // namespace morva::blocks
