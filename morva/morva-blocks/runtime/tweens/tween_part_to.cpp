#include "morva/morva-blocks/runtime/tweens/tween_part_to.h"

#include "morva/morva-blocks/runtime/tweens/effects_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"

namespace morva::blocks {

void tween_part_to(world::World& world, ScriptId part, schema::Vec3 position, float seconds) {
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
    if (answer && *answer && (*answer)->as_bool() && *(*answer)->as_bool()) return;
    const auto transform = world.registry.known.transform;
    if (!transform) return;
    (void)world::apply_world_op(world,
                                world::op::SetField{part, *transform, 0, Value::vec3(position)});
}

}  // namespace morva::blocks
