#pragma once
// The natives of the rpg block's script functions. Included by the kit's binding only (it
// sits above this library).

#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-kit-rpg/script/field_fns.h"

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
}

}  // namespace morva::blocks
