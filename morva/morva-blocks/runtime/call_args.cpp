/*
 * Turns loosely typed values into checked C++ ones for block code: call arguments by position,
 * call answers, and the positional values of `Transform` and `Part`. A missing index or a value of
 * another type becomes an empty text, none or an error text, so callers test the result and not
 * the input. The geometry functions share one layout: a transform's values are position, yaw and
 * rotation, in that order. The world is only read.
 */
#include "morva/morva-blocks/runtime/call_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::string arg_text(std::span<const Value> arguments, std::size_t index) {
    if (index >= arguments.size()) return {};
    const std::string* text = arguments[index].as_str();
    return text ? *text : std::string();
}

std::expected<ScriptId, std::string> arg_player(const world::World& world,
                                                std::span<const Value> arguments,
                                                std::size_t index) {
    const schema::EntityRef* entity =
        index < arguments.size() ? arguments[index].as_entity() : nullptr;
    // An entity value can hold no id, which has to be ruled out before the id is read below.
    if (!entity || !entity->id)
        return std::unexpected(fmt::format("argument {}: expected a player entity", index));
    if (!world::is_player(world, *entity->id).first)
        return std::unexpected(fmt::format("entity {} is not a player", *entity->id));
    return *entity->id;
}

std::optional<std::int64_t> int_answer(const BlockCallResult& answer) {
    // Two layers are peeled in order: a call that failed, then a call that succeeded without a
    // value. Only after both is there a value whose type can be asked.
    if (!answer || !*answer) return std::nullopt;
    const std::int64_t* n = (*answer)->as_int();
    return n ? std::optional(*n) : std::nullopt;
}

double world_seconds(const world::World& world) {
    // A rate of 0 counts as 1, which avoids a division by zero; tick 90 at 30 Hz gives 3.0 s.
    return static_cast<double>(world.tick) / std::max<std::uint32_t>(world.tick_hz, 1);
}

std::optional<std::uint16_t> component_kind_id(const world::World& world, std::string_view name) {
    auto kind = world::component_by_name(world.registry, name);
    if (!kind) return std::nullopt;
    return static_cast<std::uint16_t>(*kind);
}

std::vector<ScriptId> named_component_holders(const world::World& world, std::string_view name) {
    const auto kind = world::component_by_name(world.registry, name);
    if (!kind) return {};
    return world::query_ids(world, std::span(&*kind, 1));
}

std::array<float, 3> turn_by_transform(std::span<const Value> transform,
                                       std::array<float, 3> offset) {
    std::optional<schema::Quat> turn;
    if (transform.size() >= 3) {
        if (const schema::Quat* q = transform[2].as_rotation()) {
            // A rotation rejected here leaves `turn` empty, so the yaw below still applies.
            if (auto usable = rotation::rotation_from_quaternion(q->x, q->y, q->z, q->w))
                turn = *usable;
        }
    }
    if (!turn) {
        float yaw = 0;
        if (transform.size() >= 2) {
            if (const double* f = transform[1].as_float()) yaw = static_cast<float>(*f);
        }
        // A quaternion holds half the angle: a yaw of pi/2 gives about (0, 0.707, 0, 0.707), and a
        // missing yaw stays 0, which is the identity.
        turn = schema::Quat{0, std::sin(yaw / 2), 0, std::cos(yaw / 2)};
    }
    const schema::Vec3 turned = rotation::rotate_vector(*turn, {offset[0], offset[1], offset[2]});
    return {turned.x, turned.y, turned.z};
}

std::vector<std::string> arg_text_list(std::span<const Value> values, std::size_t index) {
    return list_texts(item_at(values, index));
}

std::optional<PartLocal> part_local_point(const world::World& world, ScriptId part,
                                          std::array<float, 3> point) {
    const auto transform_kind = world.registry.known.transform;
    const auto part_kind = world.registry.known.part;
    if (!transform_kind || !part_kind) return std::nullopt;
    const auto transform = world::get_component(world, part, *transform_kind);
    const auto shape = world::get_component(world, part, *part_kind);
    if (!transform || !shape) return std::nullopt;
    const Value* size = item_at(*shape, 1);
    if (!size || !size->as_vec3()) return std::nullopt;
    const schema::Vec3 position = vec3_of(item_at(*transform, 0));
    const schema::Quat turn = transform_rotation(*transform);
    // Negating x, y and z inverts a unit quaternion, so this undoes the part's turn. The position
    // is subtracted before turning back, because the local frame has its origin there.
    const schema::Quat back{-turn.x, -turn.y, -turn.z, turn.w};
    const schema::Vec3 local = rotation::rotate_vector(
        back, {point[0] - position.x, point[1] - position.y, point[2] - position.z});
    const schema::Vec3& s = *size->as_vec3();
    // Magnitudes keep the half size from going negative: a size of (4, -2, 1) gives (2, 1, 0.5).
    // The point is not clamped and may lie outside the part.
    return PartLocal{{local.x, local.y, local.z},
                     {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f}};
}

}  // namespace morva::blocks
