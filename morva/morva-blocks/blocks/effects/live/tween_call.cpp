/*
 * Turns the script's loosely typed arguments into one TweenRecord and stores it on the part
 * through a world operation. The checks run in a fixed order, and nothing is written until all of
 * them have passed, so a refused call leaves an earlier tween as it was. Bad arguments give a
 * refusal with a message, while a full limit gives a plain false. The start pose and start time
 * are stored with the target, so the motion can be worked out from world time alone.
 */
#include "morva/morva-blocks/blocks/effects/live/tween_call.h"

#include "lib/base/assert.h"
#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/live/effects_settings.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/tweens/tween_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using Refusal = std::unexpected<std::string>;

// A missing quaternion, or one that cannot be made into a rotation, gives the default Quat, so the
// record always gets a usable value.
schema::Quat normalised(const schema::Quat* q) {
    if (!q) return {};
    return rotation::rotation_from_quaternion(q->x, q->y, q->z, q->w).value_or(schema::Quat{});
}

// The optional text argument, or the fallback when it is absent or another kind.
std::string optional_text(std::span<const Value> arguments, std::size_t index,
                          std::string_view fallback) {
    const Value* v = optional_arg(arguments, index);
    const std::string* text = v ? v->as_str() : nullptr;
    return text ? *text : std::string(fallback);
}

}  // namespace

BlockCallResult tween_call(world::World& world, std::span<const Value> arguments) {
    if (world.mirror) return Refusal(effects_server_only("tween"));
    const auto part = entity_of(item_at(arguments, 0));
    if (!part) return Refusal("argument 1: expected a part");
    // The context may be null. The lookup below then gives no transform and the call is refused,
    // which is why c is used without a check further down.
    const EffectsContext* c = effects_context(world);
    const auto stored = world::entity_by_id(world, *part);
    const world::Transform* transform =
        c && c->transform && stored ? world.store.get<world::Transform>(*stored) : nullptr;
    if (!transform) return Refusal("argument 1: expected a part with a Transform");

    TweenRecord tween;
    tween.from_position = transform->position;
    tween.from_rotation = normalised(&transform->rotation);

    const auto yaw = optional_number(arguments, 2);
    const Value* rotation = optional_arg(arguments, 3);
    // A value of another kind counts as absent. This has to come before the next check, or such a
    // value beside a yaw would be refused as giving both.
    if (rotation && !rotation->as_rotation()) rotation = nullptr;
    if (yaw && rotation) return Refusal("give to.yaw or to.rotation, not both");
    if (rotation) {
        tween.turn = static_cast<std::uint8_t>(TweenTurn::rotation);
        tween.rotation = normalised(rotation->as_rotation());
    } else if (yaw) {
        tween.turn = static_cast<std::uint8_t>(TweenTurn::yaw);
        // Held in single precision, as the clients pose by it.
        tween.yaw = static_cast<float>(*yaw);
    }
    if (const Value* to = optional_arg(arguments, 1); to && to->as_vec3()) {
        tween.to_position = *to->as_vec3();
        tween.moves = true;
    }
    if (const ValueList* path = arguments.size() > 7 ? arguments[7].as_list() : nullptr) {
        for (const Value& p : *path) tween.path.push_back(vec3_of(&p));
        // Points the part already stands at would add legs of no length, so they are cut from the
        // front. For a part at height 5, a first point at 5.0005 goes.
        tween.path.erase(tween.path.begin(),
                         tween.path.begin() + static_cast<std::ptrdiff_t>(leading_points_at(
                                                  tween.path, tween.from_position)));
    }
    TOVLEN_ASSERT(tween.path.size() <= tween_path_limit,
                  "the runtime fits the path argument to the declared 16 points");
    // A turn alone is enough, as is a position or a path. The path is tested after trimming, so
    // what counts is what will be stored.
    if (!tween.moves && tween.turn == static_cast<std::uint8_t>(TweenTurn::keep) &&
        tween.path.empty()) {
        return Refusal("give to.position, to.yaw, to.rotation or a path");
    }
    auto ease = parse_ease(optional_text(arguments, 5, "in_out"));
    if (!ease) return Refusal(ease.error());
    auto mode = parse_mode(optional_text(arguments, 6, "once"));
    if (!mode) return Refusal(mode.error());
    tween.ease = *ease;
    tween.mode = *mode;
    tween.seconds = static_cast<float>(optional_number(arguments, 4).value_or(1.0));

    // Replacing a tween does not raise the count, so only a part without one is held to the limit.
    // With a limit of 1 and one part tweening, 1 >= 1 answers false; with a limit of 0 no part can
    // start. The limit must not be negative, as the cast would make it huge.
    if (!world::has_component(world, *part, c->tween)) {
        const world::KindIndex kinds[] = {c->tween};
        if (world::query_ids(world, kinds).size() >=
            static_cast<std::size_t>(c->settings.max_tweens)) {
            return Value::boolean(false);
        }
    }
    // The clock is read at storing, so a tween that replaces another starts from its own
    // beginning.
    tween.started = world_seconds(world);
    auto done = world::apply_world_op(
        world, world::op::SetComponent{*part, c->tween, record_values(tween)});
    if (!done) return Refusal(done.error().message());
    return Value::boolean(true);
}

}  // namespace morva::blocks
