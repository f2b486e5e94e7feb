#include "morva/morva-blocks/blocks/optics/live/optics_trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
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
#include "morva/morva-world/players/spectating.h"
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

// A table entry that reads as no entry at all: the source's own body in a kept table.
constexpr std::uint8_t no_role = 255;

// Two paths are the same when their corners lie closer than this (m).
constexpr float path_jitter = 0.01f;

// The entities holding one of the block's kinds into `ids`, ascending; none without the block.
void holders_into(const World& world, world::KindIndex OpticsContext::*kind,
                  std::vector<ScriptId>& ids) {
    ids.clear();
    const auto found = world::kind_of(world, kind);
    if (!found) return;
    for (const auto& [id, entity] : world::holders_ascending(world, *found)) {
        if (world::component_values(world, id, *found)) ids.push_back(id);
    }
}

// The room the `beams` system keeps between ticks (a world resource), so that a tick whose
// beams hold still allocates nothing: the holders of one kind, the joined players, the surface
// table (kept, its entries rewritten in place), the traced path and its reflections, and the
// receivers lit this tick (ascending).
struct OpticsScratch {
    std::vector<ScriptId> sources;
    std::vector<ScriptId> ids;
    std::vector<ScriptId> players;
    world::BeamMap table;
    world::BeamPath path;
    std::vector<schema::Vec3> incoming;
    std::vector<ScriptId> lit;
};

std::optional<physics::BodyHandle> part_body(const World& world, ScriptId id) {
    const auto handle = world::scene::part_body_handle(world, id);
    if (!handle) return std::nullopt;
    return handle->first;
}

// The entity's rotated -z; plain -z without a `Transform`. The transform's values are made on
// the stack, as its component gives them, rather than copied out of the world.
schema::Vec3 forward_of(const World& world, ScriptId id) {
    const auto transform = world::kind_of(world, &OpticsContext::transform)
                               ? world::transform_of(world, id)
                               : std::nullopt;
    schema::Quat turn;
    if (transform) {
        const Value values[] = {Value::vec3(transform->position),
                                Value::number(rotation::rotation_yaw(transform->rotation)),
                                Value::rotation(transform->rotation)};
        turn = transform_rotation(values);
    }
    return rotation::rotate_vector(turn, {0, 0, -1});
}

// The surface table for one trace written into `table`: the entries it held are rewritten in
// place and only the bodies no longer in it are dropped, so a table kept between ticks
// allocates nothing while its bodies stay. `ids` and `joined` are the room of the holders and
// of the joined players.
void fill_surface_table(const World& world, std::optional<ScriptId> source,
                        std::span<const ScriptId> ignore, bool players, world::BeamMap& table,
                        std::vector<ScriptId>& ids, std::vector<ScriptId>& joined) {
    for (auto& [body, entry] : table) entry.kind = no_role;
    const auto mirror_kind = world::kind_of(world, &OpticsContext::mirror);
    holders_into(world, &OpticsContext::mirror, ids);
    for (ScriptId id : ids) {
        const auto body = part_body(world, id);
        if (!body) continue;
        const ValueList* values = world::component_values(world, id, *mirror_kind);
        const bool both = values && field_of(*values, &MirrorRecord::sides) == 1;
        table[*body] = BeamBody{mirror_role, both, forward_of(world, id)};
    }
    holders_into(world, &OpticsContext::receiver, ids);
    for (ScriptId id : ids) {
        if (const auto body = part_body(world, id)) table[*body] = BeamBody{receiver_role};
    }
    auto pass = [&](ScriptId id) {
        auto body = part_body(world, id);
        if (!body) body = world::player_body_handle(world, id);
        if (body) table[*body] = BeamBody{pass_role};
    };
    for (ScriptId id : ignore) pass(id);
    if (!players) {
        world::joined_player_ids_into(world, joined);
        for (ScriptId id : joined) {
            if (const auto body = world::player_body_handle(world, id))
                table[*body] = BeamBody{pass_role};
        }
    }
    // The source's body is the beam's own: it is no mirror, receiver or pass-through (an entry
    // of no role reads as none).
    if (source) {
        if (const auto body = part_body(world, *source)) {
            if (const auto held = table.find(*body); held != table.end())
                held->second.kind = no_role;
        }
    }
    std::erase_if(table, [source_body = source ? part_body(world, *source)
                                               : std::nullopt](const auto& entry) {
        return entry.second.kind == no_role && entry.first != source_body;
    });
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

// The stored corners (values, each a vector) against the traced ones; an item of another kind
// never matches, so such a list is written again.
bool same_path(std::span<const Value> stored, std::span<const schema::Vec3> next) {
    if (stored.size() != next.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const schema::Vec3* corner = stored[i].as_vec3();
        if (!corner || !near(*corner, next[i])) return false;
    }
    return true;
}

std::optional<schema::Vec3> finite_vector(const Value* value) {
    if (!value || !value->as_vec3() || !finite(*value->as_vec3())) return std::nullopt;
    return *value->as_vec3();
}

// One source's receiver and path brought up to date, its values read in place and its trace
// made in the scratch; the receiver it now lights goes to `scratch.lit`.
void update_source(World& world, world::KindIndex kind, ScriptId source, OpticsScratch& scratch) {
    const ValueList* values = world::component_values(world, source, kind);
    if (!values) return;
    using R = BeamSourceRecord;
    bool traced = false;
    world::BeamPath& path = scratch.path;
    if (field_of(*values, &R::on) && world::kind_of(world, &OpticsContext::transform)) {
        if (const auto origin = world::position_of(world, source)) {
            const bool players = field_of(*values, &R::players);
            const auto range = static_cast<float>(field_of(*values, &R::range));
            const auto bounces = static_cast<std::uint32_t>(field_of(*values, &R::bounces));
            const schema::Vec3 forward = forward_of(world, source);
            fill_surface_table(world, source, {}, players, scratch.table, scratch.ids,
                               scratch.players);
            if (world.physics) {
                const world::BeamContext context{*world.physics, scratch.table,
                                                 part_body(world, source)};
                world::trace_beam_into(context, *origin, forward, range, bounces, path,
                                       scratch.incoming);
            } else {
                path = world::BeamPath{};
                path.points = {*origin, *origin};
            }
            traced = true;
        }
    }

    std::optional<ScriptId> next;
    if (traced && path.ending == BeamEnding::Receiver && path.hit)
        next = world::scene::entity_of_body(world, *path.hit);
    if (next) scratch.lit.push_back(*next);
    const std::optional<ScriptId> old = field_of(*values, &R::receiver);
    if (next != old) {
        (void)world::set_field(world, source, kind, &R::receiver, Value::entity(next));
        if (old) world::emit_event(world, &OpticsContext::leave, BeamReceiverEvent{source, *old});
        if (next) world::emit_event(world, &OpticsContext::enter, BeamReceiverEvent{source, *next});
        values = world::component_values(world, source, kind);
        if (!values) return;
    }

    const BeamEnding ending = traced ? path.ending : BeamEnding::Range;
    const std::span<const schema::Vec3> points =
        traced ? std::span<const schema::Vec3>(path.points) : std::span<const schema::Vec3>();
    if (same_path(field_of(*values, &R::points), points) &&
        field_of(*values, &R::ending) == static_cast<std::uint16_t>(ending))
        return;
    ValueList corners;
    for (const schema::Vec3& p : points) corners.push_back(Value::vec3(p));
    (void)world::set_field(world, source, kind, &R::points, Value::list(std::move(corners)));
    (void)world::set_field(world, source, kind, &R::ending,
                           Value::enumeration(static_cast<std::uint16_t>(ending)));
    world::emit_event(world, &OpticsContext::changed, BeamChanged{source});
}

}  // namespace

BeamPath trace_optics(const World& world, schema::Vec3 origin, schema::Vec3 direction,
                      std::optional<ScriptId> source, std::span<const ScriptId> ignore,
                      bool players, float range, std::uint32_t bounces) {
    world::BeamMap table;
    std::vector<ScriptId> ids, joined;
    fill_surface_table(world, source, ignore, players, table, ids, joined);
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
    OpticsScratch& scratch = world.store.resource_or_insert<OpticsScratch>();
    scratch.lit.clear();
    if (const auto kind = world::kind_of(world, &OpticsContext::beam_source)) {
        // The sources are kept apart from `ids`, which each source's table reads into.
        holders_into(world, &OpticsContext::beam_source, scratch.sources);
        for (ScriptId source : scratch.sources) update_source(world, *kind, source, scratch);
    }
    std::sort(scratch.lit.begin(), scratch.lit.end());
    const auto receiver = world::kind_of(world, &OpticsContext::receiver);
    if (!receiver) return;
    holders_into(world, &OpticsContext::receiver, scratch.ids);
    for (ScriptId id : scratch.ids) {
        const ValueList* values = world::component_values(world, id, *receiver);
        const bool was = values && field_of(*values, &ReceiverRecord::lit);
        const bool now = std::binary_search(scratch.lit.begin(), scratch.lit.end(), id);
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
