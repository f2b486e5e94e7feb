#include "morva/morva-blocks/blocks/optics/live/optics_trace.h"

#include <fmt/format.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/optics/optics_records.h"
#include "morva/morva-blocks/blocks/optics/reads/optics_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/state.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/scene/body_lookups.h"

namespace morva::blocks {

using world::BeamBody;
using world::BeamEnding;
using world::BeamPath;
using world::World;

namespace {

// Roles in the surface table.
constexpr std::uint8_t mirror_role = 0;
constexpr std::uint8_t receiver_role = 1;
constexpr std::uint8_t pass_role = 3;

// Two paths are the same when their corners lie closer than this (m).
constexpr float path_jitter = 0.01f;

// The entities holding one of the block's kinds, ascending; none without the block.
std::vector<ScriptId> holders(const World& world, world::KindIndex OpticsContext::*kind) {
    std::vector<ScriptId> ids;
    const auto found = world::kind_of(world, kind);
    if (!found) return ids;
    for (const auto& [id, entity] : world::holders_ascending(world, *found)) {
        if (world::component_values(world, id, *found)) ids.push_back(id);
    }
    return ids;
}

std::optional<physics::BodyHandle> part_body(const World& world, ScriptId id) {
    const auto handle = world::scene::part_body_handle(world, id);
    if (!handle) return std::nullopt;
    return handle->first;
}

std::optional<ValueList> transform_values(const World& world, ScriptId id) {
    const auto kind = world::kind_of(world, &OpticsContext::transform);
    if (!kind) return std::nullopt;
    return world::get_component(world, id, *kind);
}

// The entity's rotated -z; plain -z without a `Transform`.
schema::Vec3 forward_of(const World& world, ScriptId id) {
    const auto transform = transform_values(world, id);
    const schema::Quat turn = transform ? transform_rotation(*transform) : schema::Quat{};
    return rotation::rotate_vector(turn, {0, 0, -1});
}

world::BeamMap surface_table(const World& world, std::optional<ScriptId> source,
                             std::span<const ScriptId> ignore, bool players) {
    world::BeamMap table;
    const auto mirror_kind = world::kind_of(world, &OpticsContext::mirror);
    for (ScriptId id : holders(world, &OpticsContext::mirror)) {
        const auto body = part_body(world, id);
        if (!body) continue;
        const ValueList* values = world::component_values(world, id, *mirror_kind);
        const bool both = values && field_of(*values, &MirrorRecord::sides) == 1;
        table[*body] = BeamBody{mirror_role, both, forward_of(world, id)};
    }
    for (ScriptId id : holders(world, &OpticsContext::receiver)) {
        if (const auto body = part_body(world, id)) table[*body] = BeamBody{receiver_role};
    }
    auto pass = [&](ScriptId id) {
        auto body = part_body(world, id);
        if (!body) body = world::player_body_handle(world, id);
        if (body) table[*body] = BeamBody{pass_role};
    };
    for (ScriptId id : ignore) pass(id);
    if (!players) {
        for (ScriptId id : world::joined_player_ids(world)) {
            if (const auto body = world::player_body_handle(world, id))
                table[*body] = BeamBody{pass_role};
        }
    }
    // The source's body is the beam's own: it is no mirror, receiver or pass-through.
    if (source) {
        if (const auto body = part_body(world, *source)) table.erase(*body);
    }
    return table;
}

Value entity_of_body_value(const World& world, physics::BodyHandle body) {
    return Value::entity(world::scene::entity_of_body(world, body));
}

// Bounces as the `bounces` option reads them: an integer, else 16; 2^32 or more, and anything
// below 0, count as 0.
std::uint32_t bounce_limit(const Value* value) {
    if (!value || !value->as_int()) return 16;
    const std::int64_t n = *value->as_int();
    return n < 0 || n >= (std::int64_t{1} << 32) ? 0 : static_cast<std::uint32_t>(n);
}

bool near(schema::Vec3 a, schema::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < path_jitter;
}

bool same_path(const std::vector<schema::Vec3>& stored, const std::vector<schema::Vec3>& next) {
    if (stored.size() != next.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (!near(stored[i], next[i])) return false;
    }
    return true;
}

std::optional<schema::Vec3> finite_vector(const Value* value) {
    if (!value || !value->as_vec3() || !finite(*value->as_vec3())) return std::nullopt;
    return *value->as_vec3();
}

// One source's receiver and path brought up to date; the receiver it now lights goes to `lit`.
void update_source(World& world, world::KindIndex kind, ScriptId source, std::set<ScriptId>& lit) {
    const auto record = world::record<BeamSourceRecord>(world, source, kind);
    if (!record) return;
    std::optional<BeamPath> path;
    if (record->on) path = trace_from_source(world, source, *record);

    std::optional<ScriptId> next;
    if (path && path->ending == BeamEnding::Receiver && path->hit)
        next = world::scene::entity_of_body(world, *path->hit);
    if (next) lit.insert(*next);
    const std::optional<ScriptId> old = record->receiver;
    if (next != old) {
        (void)world::set_field(world, source, kind, &BeamSourceRecord::receiver,
                               Value::entity(next));
        if (old) world::emit_event(world, &OpticsContext::leave, BeamReceiverEvent{source, *old});
        if (next) world::emit_event(world, &OpticsContext::enter, BeamReceiverEvent{source, *next});
    }

    const BeamEnding ending = path ? path->ending : BeamEnding::Range;
    const std::vector<schema::Vec3> points = path ? path->points : std::vector<schema::Vec3>{};
    if (same_path(record->points, points) && record->ending == static_cast<std::uint16_t>(ending))
        return;
    ValueList corners;
    for (const schema::Vec3& p : points) corners.push_back(Value::vec3(p));
    (void)world::set_field(world, source, kind, &BeamSourceRecord::points,
                           Value::list(std::move(corners)));
    (void)world::set_field(world, source, kind, &BeamSourceRecord::ending,
                           Value::enumeration(static_cast<std::uint16_t>(ending)));
    world::emit_event(world, &OpticsContext::changed, BeamChanged{source});
}

}  // namespace

BeamPath trace_optics(const World& world, schema::Vec3 origin, schema::Vec3 direction,
                      std::optional<ScriptId> source, std::span<const ScriptId> ignore,
                      bool players, float range, std::uint32_t bounces) {
    const world::BeamMap table = surface_table(world, source, ignore, players);
    if (!world.physics) {
        BeamPath path;
        path.points = {origin, origin};
        return path;
    }
    const world::BeamContext context{*world.physics, table,
                                     source ? part_body(world, *source) : std::nullopt};
    return world::trace_beam(context, origin, direction, range, bounces);
}

Value beam_result_value(const World& world, const BeamPath& path) {
    ValueList points;
    for (const schema::Vec3& p : path.points) points.push_back(Value::vec3(p));
    ValueList bounces;
    for (const world::BeamMirror& m : path.mirrors) {
        bounces.push_back(Value::list(
            {entity_of_body_value(world, m.body), Value::vec3(m.position), Value::vec3(m.facing)}));
    }
    return Value::list(
        {Value::list(std::move(points)), Value::list(std::move(bounces)),
         Value::enumeration(static_cast<std::uint16_t>(path.ending)),
         path.hit ? entity_of_body_value(world, *path.hit) : Value::entity(std::nullopt),
         Value::number(path.distance)});
}

std::optional<BeamPath> trace_from_source(const World& world, ScriptId source,
                                          const BeamSourceRecord& beam_source) {
    if (!world::kind_of(world, &OpticsContext::transform)) return std::nullopt;
    const auto origin = world::position_of(world, source);
    if (!origin) return std::nullopt;
    return trace_optics(world, *origin, forward_of(world, source), source, {}, beam_source.players,
                        static_cast<float>(beam_source.range),
                        static_cast<std::uint32_t>(beam_source.bounces));
}

void optics_beams(World& world) {
    if (world.mirror) return;
    std::set<ScriptId> lit;
    if (const auto kind = world::kind_of(world, &OpticsContext::beam_source)) {
        for (ScriptId source : holders(world, &OpticsContext::beam_source))
            update_source(world, *kind, source, lit);
    }
    const auto receiver = world::kind_of(world, &OpticsContext::receiver);
    if (!receiver) return;
    for (ScriptId id : holders(world, &OpticsContext::receiver)) {
        const ValueList* values = world::component_values(world, id, *receiver);
        const bool was = values && field_of(*values, &ReceiverRecord::lit);
        const bool now = lit.contains(id);
        if (was != now) (void)world::set_record(world, id, *receiver, ReceiverRecord{now});
    }
}

BlockCallResult optics_trace_call(World& world, ValueList args) {
    if (world.mirror)
        return std::unexpected(fmt::format("{}.{} is server-only", "optics", "trace"));
    const auto origin = finite_vector(item_at(args, 0));
    if (!origin) return std::unexpected(fmt::format("argument {}: expected a {}", 1, "origin"));
    const auto direction = finite_vector(item_at(args, 1));
    if (!direction)
        return std::unexpected(fmt::format("argument {}: expected a {}", 2, "direction"));
    double range = 100;
    std::uint32_t bounces = 16;
    bool players = true;
    std::vector<ScriptId> ignore;
    const Value* opts = item_at(args, 2);
    const ValueList* given = opts ? opts->as_list() : nullptr;
    if (given && !given->empty()) {
        using O = TraceOptionsRecord;
        const ValueList* record = given->front().as_list();
        const std::span<const Value> fields =
            record ? std::span<const Value>(*record) : std::span<const Value>{};
        range = float_of(held_field(fields, &O::max_distance), 100);
        bounces = bounce_limit(held_field(fields, &O::bounces));
        for (const Value& item : field_of(fields, &O::ignore)) {
            if (const auto id = entity_of(&item)) ignore.push_back(*id);
        }
        players = bool_of(held_field(fields, &O::players), true);
    }
    const BeamPath path = trace_optics(world, *origin, *direction, std::nullopt, ignore, players,
                                       static_cast<float>(range), bounces);
    return beam_result_value(world, path);
}

BlockCallResult optics_path_call(World& world, ValueList args) {
    if (world.mirror) return std::unexpected(fmt::format("{}.{} is server-only", "optics", "path"));
    const auto source = entity_of(item_at(args, 0));
    if (!source) return std::unexpected(std::string("argument 1: expected an entity"));
    const auto kind = world::kind_of(world, &OpticsContext::beam_source);
    const auto record =
        kind ? world::record<BeamSourceRecord>(world, *source, *kind) : std::nullopt;
    ValueList answer;
    if (record) {
        if (auto path = trace_from_source(world, *source, *record))
            answer.push_back(beam_result_value(world, *path));
    }
    return Value::list(std::move(answer));
}

}  // namespace morva::blocks
