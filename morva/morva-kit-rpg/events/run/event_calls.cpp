/*
 * Wraps inventory, freeze and transform access of the RPG context as plain functions, so that
 * event code gets a number, a position or nothing and need not deal with handles and failed calls.
 */
#include "morva/morva-kit-rpg/events/run/event_calls.h"

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

using schema::Value;

std::int64_t inventory_count(world::World& world, world::ScriptId player, std::string_view item) {
    const Value args[] = {Value::entity(player), Value::string(std::string(item))};
    const auto answer = world::call_function(world, &RpgContext::inventory_count, args);
    // A failed call, a missing value and a value that is no integer all become 0; the order of the
    // tests keeps each dereference valid.
    if (!answer || !*answer || !(*answer)->as_int()) return 0;
    return *(*answer)->as_int();
}

void set_event_freeze(world::World& world, world::ScriptId player, bool on) {
    const Value args[] = {Value::entity(player), Value::string("event"), Value::boolean(on)};
    (void)world::call_function(world, &RpgContext::freeze, args);
}

std::optional<schema::Vec3> transform_position(const world::World& world, world::ScriptId entity) {
    const auto kind = world::kind_of(world, &RpgContext::transform);
    if (!kind) return std::nullopt;
    // Storage for the values should the lookup have to copy them; it must live until field_of has
    // read through the pointer.
    std::optional<schema::ValueList> spare;
    const auto* values = world::component_values_or_copy(world, entity, *kind, spare);
    if (!values) return std::nullopt;
    return blocks::field_of(*values, &blocks::TransformRecord::position);
}

}  // namespace morva::kit_rpg
