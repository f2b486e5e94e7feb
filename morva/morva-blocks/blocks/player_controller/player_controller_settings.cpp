/*
 * Turns declared values into the controller's settings, reading them through the shared table and
 * packing move lists into bits.
 */
#include "morva/morva-blocks/blocks/player_controller/player_controller_settings.h"

namespace morva::blocks {

std::uint16_t controller_move_set(const schema::Value& list) {
    std::uint16_t set = 0;
    const schema::ValueList* items = list.as_list();
    if (!items) return 0;
    for (const schema::Value& item : *items) {
        const schema::EnumIndex* e = item.as_enum();
        // Indices past 7 are skipped and duplicates merge: sprint, climb, sprint gives 1 + 32 =
        // 33.
        if (e && e->index < 8) set |= static_cast<std::uint16_t>(1u << e->index);
    }
    return set;
}

ControllerSettings read_controller_settings(std::span<const schema::Value> settings) {
    return controller_settings_table().read(settings);
}

}  // namespace morva::blocks
