/*
 * Moves a part through the effects block's `tween` function when that call returns true, and
 * otherwise writes the `Transform` position in one edit; the caller is not told which of the two
 * happened.
 */
#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"

#include "morva/morva-blocks/blocks/effects/reads/effects_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"

namespace morva::blocks {

void tween_part_to(world::World& world, ScriptId part, schema::Vec3 position, float seconds) {
    // Options travel as lists, with one item when given and none when absent, in the order `tween`
    // takes its parameters.
    const Value arguments[] = {Value::entity(part),
                               Value::list({Value::vec3(position)}),
                               Value::list({}),
                               Value::list({}),
                               Value::list({Value::number(seconds)}),
                               Value::list({}),
                               Value::list({}),
                               Value::list({})};
    const BlockCallResult answer =
        world::call_function(world, &EffectsContext::tween_call, arguments);
    // Success needs the call to go through, to return a value, and that value to be the boolean
    // true.
    if (answer && *answer && (*answer)->as_bool() && *(*answer)->as_bool()) return;
    const EffectsContext* c = effects_context(world);
    if (!c || !c->transform) return;
    (void)world::apply_world_op(
        world,
        world::op::SetField{part, *c->transform, static_cast<std::uint16_t>(c->transform_position),
                            Value::vec3(position)});
}

}  // namespace morva::blocks
