/*
 * Copies a battle into the plain records that the screen draws and the messages carry. Heroes and
 * enemies keep their order, so a slot number finds the same fighter in both.
 */
#include "morva/morva-kit-rpg/screen/battle_view.h"

#include "morva/morva-rpg/battle/battle_state.h"

namespace morva::kit_rpg {

FighterView fighter_view(const rpg::Fighter& f, bool is_hero) {
    FighterView v;
    v.id = f.id;
    v.name = f.name;
    v.picture = f.picture;
    // Only the names are carried over, and playback later adds and removes statuses by name.
    for (const rpg::ActiveStatus& s : f.statuses) v.statuses.push_back(s.def.name);
    for (const rpg::SkillRow& s : f.skills) {
        v.skills.push_back(SkillView{s.id, s.name, s.description, s.cost, s.target});
    }
    v.hp = f.hp;
    v.max_hp = f.max_hp;
    v.mp = f.mp;
    v.max_mp = f.max_mp;
    v.x = f.x;
    v.can_act = is_hero && rpg::is_living(f) && !rpg::skipping_status(f);
    return v;
}

View battle_view(const rpg::Battle& battle) {
    View v;
    for (const rpg::Fighter& f : battle.heroes) v.heroes.push_back(fighter_view(f, true));
    for (const rpg::Fighter& f : battle.enemies) v.enemies.push_back(fighter_view(f, false));
    for (const rpg::BattleItem& item : battle.bag) {
        // Skipping used-up items shifts the later ones: bag counts of 2, 0 and 1 give two rows,
        // the last at index 1.
        if (item.count < 1) continue;
        v.items.push_back(ItemView{item.row.id, item.row.name, item.count,
                                   rpg::item_target_kind(battle, item.row.id)});
    }
    v.background = battle.background;
    v.round = battle.round;
    v.can_flee = battle.can_flee;
    v.choosing = rpg::is_choosing(battle);
    return v;
}

}  // namespace morva::kit_rpg
