#include "morva/morva-world/core/vehicle/bumps.h"

#include <cmath>

#include "morva/morva-world/core/vehicle/commit.h"
#include "morva/morva-world/core/vehicle/slide.h"
#include "morva/morva-world/engine_kinds.h"

namespace morva::world::vehicle {

std::pair<std::vector<BumpCorrection>, std::vector<BumpContact>> resolve_vehicle_bumps(
    const std::vector<VehicleView>& views) {
    std::vector<BumpCorrection> out;
    out.reserve(views.size());
    for (const VehicleView& v : views) out.push_back({Vec3{}, v.velocity});
    std::vector<BumpContact> contacts;
    for (std::size_t i = 0; i < views.size(); ++i) {
        for (std::size_t j = i + 1; j < views.size(); ++j) {
            const VehicleView& a = views[i];
            const VehicleView& b = views[j];
            BumpCorrection& ca = out[i];
            BumpCorrection& cb = out[j];
            const float dy = (b.position.y + cb.push.y) - (a.position.y + ca.push.y);
            if (std::fabs(dy) > a.half_height + b.half_height) continue;
            const float dx = b.position.x + cb.push.x - a.position.x - ca.push.x;
            const float dz = b.position.z + cb.push.z - a.position.z - ca.push.z;
            const float dist = std::sqrt(dx * dx + dz * dz);
            const float overlap = a.radius + b.radius - dist;
            if (!(overlap > 0.0f)) continue;
            Vec3 n{1, 0, 0};
            const float inv = 1.0f / dist;
            if (std::isfinite(inv) && inv > 0.0f) n = {dx * inv, 0, dz * inv};
            const float total = a.mass + b.mass;
            ca.push.x -= n.x * overlap * b.mass / total;
            ca.push.z -= n.z * overlap * b.mass / total;
            cb.push.x += n.x * overlap * a.mass / total;
            cb.push.z += n.z * overlap * a.mass / total;
            const float w =
                (cb.velocity.x - ca.velocity.x) * n.x + (cb.velocity.z - ca.velocity.z) * n.z;
            if (w < 0.0f) {
                const float impulse = -1.2f * w / (1.0f / a.mass + 1.0f / b.mass);
                ca.velocity.x -= n.x * impulse / a.mass;
                ca.velocity.z -= n.z * impulse / a.mass;
                cb.velocity.x += n.x * impulse / b.mass;
                cb.velocity.z += n.z * impulse / b.mass;
                contacts.push_back({a.id, b.id, -w});
            }
        }
    }
    return {std::move(out), std::move(contacts)};
}

void apply_vehicle_push(World& world, const VehicleView& view, const BumpCorrection& c) {
    const Vec3 d = c.push, wv = c.velocity, v = view.velocity;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f && wv.x == v.x && wv.y == v.y && wv.z == v.z) {
        return;
    }
    auto entity = entity_by_id(world, view.id);
    if (!entity) return;
    const VehicleState* state = world.store.get<VehicleState>(*entity);
    const Vehicle* record = world.store.get<Vehicle>(*entity);
    const VehicleBody* body = world.store.get<VehicleBody>(*entity);
    if (!state || !record || !body) return;
    const float h = state->heading;
    const SlideResult r = slide_vehicle(world, body->fit, view.position, h, d.x, d.z, wv);
    VehicleState next = *state;
    next.velocity = {r.velocity.x, wv.y, r.velocity.z};
    Vehicle moved = *record;
    moved.speed = -std::sin(h) * next.velocity.x - std::cos(h) * next.velocity.z;
    commit_vehicle_motion(world, view.id, {r.position.x, view.position.y + d.y, r.position.z}, next,
                          std::move(moved));
}

void predict_mirror_bump(World& world, ScriptId vehicle, Vec3 start) {
    const auto me = vehicle_view(world, vehicle);
    if (!me) return;
    const float dt = 1.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_hz, 1));
    float lead = 0.0f;
    if (world.effect_tick && *world.effect_tick > world.tick) {
        lead = static_cast<float>(*world.effect_tick - world.tick) * dt;
    }
    if (lead > 0.2f) return;
    for (ScriptId id : ids_with_vehicle(world)) {
        if (id == vehicle) continue;
        auto other = vehicle_view(world, id);
        if (!other) continue;
        const float reach = me->radius + other->radius;
        const float ox = other->position.x + lead * other->velocity.x;
        const float oz = other->position.z + lead * other->velocity.z;
        if (std::hypot(ox - start.x, oz - start.z) < reach) continue;
        const float later = lead + dt;
        if (std::fabs(other->position.y + later * other->velocity.y - me->position.y) >
            me->half_height + other->half_height) {
            continue;
        }
        VehicleView moved = *other;
        moved.position = {other->position.x + later * other->velocity.x,
                          other->position.y + later * other->velocity.y,
                          other->position.z + later * other->velocity.z};
        if (!(std::hypot(moved.position.x - me->position.x, moved.position.z - me->position.z) <
              reach)) {
            continue;
        }
        auto [corrections, contacts] = resolve_vehicle_bumps({*me, moved});
        apply_vehicle_push(world, *me, corrections.front());
        return;
    }
}

}  // namespace morva::world::vehicle
