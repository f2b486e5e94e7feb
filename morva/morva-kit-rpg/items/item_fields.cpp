/*
 * Turns the role-playing part of an items row into the rules' item record and tells whether two
 * item lists differ. Reading a row and checking it share one path through parse_rpg_items, so the
 * check reports exactly the problems that reading finds.
 */
#include "morva/morva-kit-rpg/items/item_fields.h"

#include "dravo/dravo-package/bundle/rpg_fields.h"
#include "morva/morva-kit-rpg/items/item_cache.h"

namespace morva::kit_rpg {

rpg::ItemRow item_row_of(const dravo::package::RpgRowDto& f) {
    rpg::ItemRow row;
    row.kind = f.kind;
    // The order fixes each stat's index, the same one stat_names in item_keys.cpp uses. The mp
    // here is a stat; row.mp below is the MP restored.
    row.stats = {f.hp, f.mp, f.atk, f.def, f.mag, f.spd};
    row.heal = f.heal;
    row.mp = f.restore_mp;
    row.revive = f.revive;
    row.skill = f.skill;
    row.price = f.price;
    row.battle = f.battle;
    row.field = f.field;
    row.tradeable = f.tradeable;
    return row;
}

rpg::ItemRow parse_rpg_items(const dravo::package::DataMap& row, std::string_view path,
                             dravo::package::Issues& problems) {
    return item_row_of(dravo::package::read_rpg_fields(row, path, problems));
}

void check_item_row(const dravo::package::DataMap& row, std::string_view path,
                    dravo::package::Issues& problems) {
    (void)parse_rpg_items(row, path, problems);
}

bool same_item_definitions(const std::vector<dravo::package::ItemDef>& a,
                           const std::vector<dravo::package::ItemDef>& b) {
    if (a.size() != b.size()) return false;
    // Items are compared by position, so the same items in another order count as different.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (!same_text(x.id, y.id) || !same_text(x.name, y.name) || !same_text(x.icon, y.icon) ||
            x.cooldown != y.cooldown || x.rarity != y.rarity ||
            !same_text(x.description, y.description) || !same_item_row(x.extra, y.extra)) {
            return false;
        }
    }
    return true;
}

}  // namespace morva::kit_rpg
