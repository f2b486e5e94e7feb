/*
 * Hands the rpg block's script functions to the binder, each as a pair of script name and C++
 * function, and calls none of them. The names are bare, such as "party", because they go through
 * `native` on the block's binder, unlike the 2d kit, which adds full names such as
 * "Camera.setMode" to the kit record. A string here is what ties a script name to its function, so
 * changing one changes the name that is bound. The action list is a hook, not a native, and so has
 * no script name.
 */
#pragma once
// The natives of the rpg block's script functions and its action-list hook. Included by the kit's
// binding only.

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/script/field_fns.h"
#include "morva/morva-kit-rpg/script/script_fns.h"

namespace morva::blocks {

inline void bind_rpg_script(BlockBinder& b) {
    b.native("party", kit_rpg::rpg_party);
    b.native("recruit", kit_rpg::rpg_recruit);
    b.native("dismiss", kit_rpg::rpg_dismiss);
    b.native("hero_stats", kit_rpg::rpg_hero_stats);
    b.native("equipped", kit_rpg::rpg_equipped);
    b.native("hero_skills", kit_rpg::rpg_hero_skills);
    b.native("equip", kit_rpg::rpg_equip);
    b.native("use_item", kit_rpg::rpg_use_item);
    b.native("wearable", kit_rpg::rpg_wearable);
    b.native("field_items", kit_rpg::rpg_field_items);
    b.native("item_name", kit_rpg::rpg_item_name);
    b.native("ui", kit_rpg::rpg_ui);
    b.hook(Hook::add_actions, kit_rpg::rpg_actions);
    b.native("travel", kit_rpg::rpg_travel);
    b.native("map_of", kit_rpg::rpg_map_of);
    b.native("tile_of", kit_rpg::rpg_tile_of);
    b.native("start_battle", kit_rpg::rpg_start_battle);
    b.native("in_battle", kit_rpg::rpg_in_battle);
    b.native("battle_damage", kit_rpg::rpg_battle_damage);
    b.native("battle_heal", kit_rpg::rpg_battle_heal);
    b.native("battle_status", kit_rpg::rpg_battle_status);
    b.native("battle_text", kit_rpg::rpg_battle_text);
    b.native("enemy_act", kit_rpg::rpg_enemy_act);
    b.native("watch_enemy", kit_rpg::rpg_watch_enemy);
    b.native("watch_command", kit_rpg::rpg_watch_command);
    b.native("set_inn", kit_rpg::rpg_set_inn);
    b.native("flag", kit_rpg::rpg_flag);
    b.native("set_flag", kit_rpg::rpg_set_flag);
    b.native("var", kit_rpg::rpg_var);
    b.native("set_var", kit_rpg::rpg_set_var);
}

}  // namespace morva::blocks
