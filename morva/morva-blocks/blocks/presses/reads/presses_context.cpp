#include "morva/morva-blocks/blocks/presses/reads/presses_context.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "morva/morva-blocks/blocks/presses/press_records.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/queries/aimed.h"

namespace morva::blocks {

using world::World;

PressesContext resolve_presses_context(world::ContextResolver& r) {
    PressesContext c;
    c.press_clock = r.component("PressClock");
    c.interact_move = r.component("InteractMove");
    c.pressed = r.event("Pressed");
    c.refused = r.event("Refused");
    return c;
}

std::vector<PressClockItem> press_clock_of(const World& world, ScriptId player) {
    std::vector<PressClockItem> clock;
    const auto record =
        world::record<PressClockRecord>(world, player, &PressesContext::press_clock);
    if (!record) return clock;
    clock.reserve(record->ids.size());
    for (std::size_t i = 0; i < record->ids.size(); ++i) {
        const double at = i < record->ready.size() ? record->ready[i] : 0;
        clock.push_back(PressClockItem{std::move(record->ids[i]), at});
    }
    return clock;
}

void set_press_clock(World& world, ScriptId player, std::span<const PressClockItem> clock) {
    const auto kind = world::kind_of(world, &PressesContext::press_clock);
    if (!kind) return;
    if (world::component_values(world, player, *kind)) {
        const std::vector<PressClockItem> stored = press_clock_of(world, player);
        if (std::equal(stored.begin(), stored.end(), clock.begin(), clock.end())) return;
    }
    PressClockRecord record;
    record.ids.reserve(clock.size());
    record.ready.reserve(clock.size());
    for (const PressClockItem& item : clock) {
        record.ids.push_back(item.key);
        record.ready.push_back(item.ready);
    }
    (void)world::set_record(world, player, *kind, record);
}

std::optional<PressEntry> interact_move_of(const World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &PressesContext::interact_move);
    if (!kind) return std::nullopt;
    const auto part = world::aimed_entity_with(world, player, interaction_move_reach, *kind);
    if (!part) return std::nullopt;
    const ValueList* values = world::component_values(world, *part, *kind);
    if (!values) return std::nullopt;
    PressEntry entry;
    entry.key = fmt::format("p{}", *part);
    entry.move = declared_move_from_value(field_of(*values, &InteractMoveRecord::move));
    const double cooldown = field_of(*values, &InteractMoveRecord::cooldown);
    entry.cooldown = cooldown > 0 ? cooldown : 0;
    return entry;
}

bool is_off_ground_move(const World& world, ScriptId player) {
    const auto state = world::motion_state_name(world, player);
    return state && (*state == "air" || *state == "wall" || *state == "glide");
}

}  // namespace morva::blocks
