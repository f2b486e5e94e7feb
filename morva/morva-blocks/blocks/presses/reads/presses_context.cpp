#include "morva/morva-blocks/runtime/presses/press_reads.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "morva/morva-blocks/settings/config_reads.h"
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
    const auto kind = world::kind_of(world, &PressesContext::press_clock);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return clock;
    const Value* ids = item_at(*values, 0);
    const Value* ready = item_at(*values, 1);
    const ValueList* keys = ids ? ids->as_list() : nullptr;
    const ValueList* times = ready ? ready->as_list() : nullptr;
    if (!keys) return clock;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        double at = 0;
        if (times && i < times->size() && (*times)[i].as_float()) at = *(*times)[i].as_float();
        clock.push_back(PressClockItem{std::string(text_of(&(*keys)[i])), at});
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
    ValueList ids;
    ValueList ready;
    for (const PressClockItem& item : clock) {
        ids.push_back(Value::string(item.key));
        ready.push_back(Value::number(item.ready));
    }
    (void)world::apply_world_op(
        world,
        world::op::SetComponent{
            player, *kind, ValueList{Value::list(std::move(ids)), Value::list(std::move(ready))}});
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
    if (values->size() >= 3) entry.move = declared_move_from_value((*values)[2]);
    const double cooldown = float_of(item_at(*values, 1), 0);
    entry.cooldown = cooldown > 0 ? cooldown : 0;
    return entry;
}

bool is_off_ground_move(const World& world, ScriptId player) {
    const auto state = world::motion_state_name(world, player);
    return state && (*state == "air" || *state == "wall" || *state == "glide");
}

}  // namespace morva::blocks
