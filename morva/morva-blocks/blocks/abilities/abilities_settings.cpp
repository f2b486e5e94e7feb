#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"

#include <algorithm>

#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

AbilitiesSettings abilities_settings(std::span<const Value> settings) {
    namespace at = abilities_setting;
    AbilitiesSettings out;
    out.mana = float_of(item_at(settings, at::mana), out.mana);
    out.mana_regen = float_of(item_at(settings, at::mana_regen), out.mana_regen);
    out.loadout = list_texts(item_at(settings, at::loadout));
    out.max_effects = std::clamp<std::int64_t>(
        int_of(item_at(settings, at::max_effects), out.max_effects), 1, 32);
    out.auto_cast = bool_of(item_at(settings, at::auto_cast), out.auto_cast);
    out.clear_on_death = bool_of(item_at(settings, at::clear_on_death), out.clear_on_death);
    return out;
}

}  // namespace morva::blocks
