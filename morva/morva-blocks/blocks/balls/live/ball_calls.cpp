#include "morva/morva-blocks/blocks/balls/live/ball_calls.h"

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/live/roll.h"
#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using world::World;

namespace {

std::expected<ScriptId, std::string> entity_arg_with(const World& world, const ValueList& args,
                                                     world::KindIndex BallsContext::*kind,
                                                     std::string_view component) {
    const auto id = entity_of(item_at(args, 0));
    if (!id) return std::unexpected(fmt::format("argument {}: expected an entity", 1));
    const auto k = world::kind_of(world, kind);
    if (!k || !world::has_component(world, *id, *k))
        return std::unexpected(fmt::format("entity {} has no {}", *id, component));
    return *id;
}

std::expected<schema::Vec3, std::string> finite_vec_arg(const ValueList& args,
                                                        std::string_view what) {
    const Value* v = item_at(args, 1);
    const schema::Vec3* vec = v ? v->as_vec3() : nullptr;
    if (!vec || !std::isfinite(vec->x) || !std::isfinite(vec->y) || !std::isfinite(vec->z))
        return std::unexpected(fmt::format("argument {}: expected a {}", 2, what));
    return *vec;
}

std::expected<void, std::string> server_only(const World& world, std::string_view call) {
    if (world.mirror) return std::unexpected(fmt::format("{}.{} is server-only", "balls", call));
    return {};
}

void write_field(World& world, ScriptId id, std::optional<world::KindIndex> k, std::uint16_t field,
                 Value v) {
    if (k) (void)world::apply_world_op(world, world::op::SetField{id, *k, field, std::move(v)});
}

}  // namespace

BlockCallResult balls_push(World& world, ValueList args) {
    if (auto ok = server_only(world, "push"); !ok) return std::unexpected(ok.error());
    const auto ball = entity_arg_with(world, args, &BallsContext::ball, "Ball");
    if (!ball) return std::unexpected(ball.error());
    const auto v = finite_vec_arg(args, "velocity");
    if (!v) return std::unexpected(v.error());
    const auto kind = world::kind_of(world, &BallsContext::ball);
    const ValueList* values = world::component_values(world, *ball, *kind);
    const schema::Vec3 now = values ? field_of(*values, &BallComponent::velocity) : schema::Vec3{};
    (void)world::set_field(world, *ball, &BallsContext::ball, &BallComponent::velocity,
                           Value::vec3(now.x + v->x, now.y + v->y, now.z + v->z));
    return std::nullopt;
}

BlockCallResult balls_place(World& world, ValueList args) {
    if (auto ok = server_only(world, "place"); !ok) return std::unexpected(ok.error());
    const auto ball = entity_arg_with(world, args, &BallsContext::ball, "Ball");
    if (!ball) return std::unexpected(ball.error());
    const auto p = finite_vec_arg(args, "position");
    if (!p) return std::unexpected(p.error());
    write_field(world, *ball, world::kind_of(world, &BallsContext::transform), 0, Value::vec3(*p));
    (void)world::set_field(world, *ball, &BallsContext::ball, &BallComponent::velocity,
                           Value::vec3(0, 0, 0));
    (void)world::set_field(world, *ball, &BallsContext::ball, &BallComponent::spin,
                           Value::vec3(0, 0, 0));
    std::erase_if(balls_state(world).contacts, [&](const auto& c) { return c.first == *ball; });
    return std::nullopt;
}

BlockCallResult balls_flip(World& world, ValueList args) {
    if (auto ok = server_only(world, "flip"); !ok) return std::unexpected(ok.error());
    const auto flipper = entity_arg_with(world, args, &BallsContext::flipper, "Flipper");
    if (!flipper) return std::unexpected(flipper.error());
    (void)world::set_field(world, *flipper, &BallsContext::flipper, &FlipperComponent::raised,
                           Value::boolean(bool_of(item_at(args, 1), false)));
    return std::nullopt;
}

void forget_balls_entity(World& world, ScriptId entity) {
    BallsState* state = world.store.resource_mut<BallsState>();
    if (!state) return;
    std::erase_if(state->contacts,
                  [&](const auto& c) { return c.first == entity || c.second == entity; });
    std::vector<ScriptId> left;
    std::erase_if(state->inside, [&](const auto& pair) {
        if (pair.first == entity && pair.second != entity) left.push_back(pair.second);
        return pair.first == entity || pair.second == entity;
    });
    state->rest_poses.erase(entity);
    for (ScriptId trigger : left) {
        world::emit_event(world, &BallsContext::leave, BallAtTrigger{entity, trigger});
        bump_trigger_count(world, trigger, -1);
    }
}

}  // namespace morva::blocks
