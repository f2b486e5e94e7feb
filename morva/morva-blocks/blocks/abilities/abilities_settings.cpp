#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

AbilitiesSettings abilities_settings(std::span<const Value> settings) {
    AbilitiesSettings out;
    out.mana = float_of(item_at(settings, 0), 100);
    out.mana_regen = float_of(item_at(settings, 1), 5);
    out.loadout = list_texts(item_at(settings, 2));
    out.auto_cast = bool_of(item_at(settings, 4), true);
    out.clear_on_death = bool_of(item_at(settings, 5), true);
    return out;
}

}  // namespace morva::blocks
