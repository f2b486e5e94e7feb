/*
 * Binds each abilities setting to its name, its accepted range and its struct member, and reads
 * setting values through that one binding.
 */
#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"

#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<AbilitiesSettings>& abilities_settings_table() {
    using S = AbilitiesSettings;
    // Built once, on the first call, and shared by reference afterwards. This order, not the order
    // of the struct's members, is the one in which the values must arrive.
    static const auto table =
        field_table<S>(field("mana", &S::mana, number(0, 10000)),
                       field("mana_regen", &S::mana_regen, number(0, 1000)),
                       field("loadout", &S::loadout, list_of(text(16), loadout_limit)),
                       field("max_effects", &S::max_effects, integer(1, 32)),
                       field("auto_cast", &S::auto_cast, boolean()),
                       field("clear_on_death", &S::clear_on_death, boolean()));
    return table;
}

AbilitiesSettings abilities_settings(std::span<const Value> settings) {
    return abilities_settings_table().read(settings);
}

}  // namespace morva::blocks
