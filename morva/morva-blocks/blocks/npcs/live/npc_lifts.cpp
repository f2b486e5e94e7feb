/*
 * Moves lift cars for the NPCs that ride them and tells a ride where its car stands. In each pass
 * the ride phases held in the NPCs' Minds become calls, holds and destinations per car, and each
 * car then picks one stop from them and moves at most one step toward it. Stop heights count from
 * the car's home, so `lift_car` has to see a car before anything moves it, or its stops would all
 * be shifted. The moving flag written at the end of a pass decides whether the next status can
 * report a stop.
 */
#include "morva/morva-blocks/blocks/npcs/live/npc_lifts.h"

#include <cmath>

#include "morva/morva-blocks/blocks/npcs/live/npc_mind.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_record.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::blocks {

using world::World;

namespace {

using Requests = NpcsScratch::CarRequests;

// The car's entry among this tick's requests, taken from the kept room when it has none yet.
Requests& requests_of(NpcsScratch& scratch, ScriptId car) {
    // Only the first `requested` entries belong to this tick; those behind them are leftovers
    // whose vectors are cleared on reuse, which keeps their memory.
    for (std::size_t i = 0; i < scratch.requested; ++i)
        if (scratch.requests[i].car == car) return scratch.requests[i];
    if (scratch.requested == scratch.requests.size()) scratch.requests.emplace_back();
    Requests& r = scratch.requests[scratch.requested++];
    r.car = car;
    r.calls.clear();
    r.holds.clear();
    r.destinations.clear();
    return r;
}

bool holds_stop(const std::vector<std::uint32_t>& stops, std::uint32_t stop) {
    for (const std::uint32_t s : stops)
        if (s == stop) return true;
    return false;
}

}  // namespace

std::optional<CarEntry> lift_car(World& world, ScriptId car) {
    const std::optional<schema::Vec3> at = npc_position(world, car);
    if (!at) return std::nullopt;
    Cars& cars = world.store.resource_or_insert<Cars>();
    const auto [entry, made] = cars.cars.try_emplace(car, CarEntry{at->y, false});
    return entry->second;
}

std::vector<float> lift_stops(const World& world, ScriptId car) {
    std::vector<float> stops;
    lift_stops_into(world, car, stops);
    return stops;
}

void lift_stops_into(const World& world, ScriptId car, std::vector<float>& stops) {
    stops.clear();
    const auto kind = world::kind_of(world, &NpcsContext::lift);
    const ValueList* values = kind ? world::component_values(world, car, *kind) : nullptr;
    if (!values) return;
    // Items that are not floats are skipped and take no index: a list of 0.0, a string and 3.0
    // gives stop 1 at height 3.0.
    for (const Value& v : field_of(*values, &LiftRecord::stops))
        if (v.as_float()) stops.push_back(static_cast<float>(*v.as_float()));
}

std::optional<LiftStatus> lift_car_status(World& world, ScriptId car) {
    const std::optional<CarEntry> entry = lift_car(world, car);
    if (!entry) return std::nullopt;
    const std::optional<schema::Vec3> at = npc_position(world, car);
    const std::optional<PartBox> box = part_box_of(world, car);
    if (!at || !box) return std::nullopt;
    LiftStatus status{false, 0, at->x, at->z, box->box[4]};
    // A car on its way is not at a stop, even while it passes one. With home 2 and a stop at 3, a
    // resting car at 5.005 is within the tolerance and counts as there.
    if (!entry->moving) {
        std::vector<float>& stops = npcs_scratch(world).status_stops;
        lift_stops_into(world, car, stops);
        for (std::uint32_t i = 0; i < stops.size(); ++i) {
            if (std::fabs(at->y - entry->home - stops[i]) < 0.01f) {
                status.at_stop = true;
                status.stop = i;
                break;
            }
        }
    }
    return status;
}

void move_lift_cars(World& world, const std::vector<ScriptId>& npcs) {
    NpcsScratch& scratch = npcs_scratch(world);
    scratch.requested = 0;
    for (const ScriptId id : npcs) {
        const Mind* mind = find_mind(world, id);
        if (!mind || !mind->ride) continue;
        const auto* ride = std::get_if<LiftRideStep>(&mind->ride->step);
        if (!ride) continue;
        Requests& r = requests_of(scratch, ride->car);
        switch (mind->ride->phase) {
            case ride_waiting:
                r.calls.push_back(ride->from);
                break;
            case ride_boarding:
                r.holds.push_back(ride->from);
                break;
            case ride_riding:
                r.destinations.push_back(ride->to);
                break;
            case ride_leaving:
                r.holds.push_back(ride->to);
                break;
            default:
                break;
        }
    }
    const NpcsContext* c = npcs_context(world);
    // Read where the context holds it: a copy of the optional is one the optimiser cannot see
    // set before its use below, and warns about.
    const TransformFields* transform = c && c->transform_fields ? &*c->transform_fields : nullptr;
    static const Requests none;
    holders_into(world, &NpcsContext::lift, scratch.lifts);
    for (const ScriptId car : scratch.lifts) {
        const std::optional<CarEntry> entry = lift_car(world, car);
        const std::optional<schema::Vec3> at = npc_position(world, car);
        if (!entry || !at) continue;
        const Requests* requested = &none;
        for (std::size_t i = 0; i < scratch.requested; ++i)
            if (scratch.requests[i].car == car) requested = &scratch.requests[i];
        const Requests& r = *requested;
        std::vector<float>& stops = scratch.stops;
        lift_stops_into(world, car, stops);
        const std::optional<LiftStatus> status = lift_car_status(world, car);
        std::optional<std::uint32_t> target;
        // A hold counts only while the car rests at the stop held, and then beats everything else,
        // so the car does not leave under an NPC getting on or off. Next comes the destination of
        // the first rider in the order of `npcs`; other riders wait their turn.
        if (status && status->at_stop && holds_stop(r.holds, status->stop)) {
            target = status->stop;
        } else if (!r.destinations.empty()) {
            target = r.destinations.front();
        } else {
            float best = 0;
            // The nearest call wins and a tie goes to the earlier one. With home 2, stops 0, 3 and
            // 6 and the car at 4, call 1 is 1 m away and call 2 is 4 m, so the car heads for stop
            // 1.
            for (const std::uint32_t call : r.calls) {
                if (call >= stops.size()) continue;
                const float d = std::fabs(entry->home + stops[call] - at->y);
                if (!target || d < best) {
                    target = call;
                    best = d;
                }
            }
        }
        bool moving = false;
        if (target && *target < stops.size() && transform) {
            const float height = entry->home + stops[*target];
            const auto kind = world::kind_of(world, &NpcsContext::lift);
            const ValueList* lift = kind ? world::component_values(world, car, *kind) : nullptr;
            const double speed = lift ? field_of(*lift, &LiftRecord::speed) : LiftRecord{}.speed;
            const auto step = static_cast<float>(speed / std::max<std::uint32_t>(world.tick_hz, 1));
            float y = at->y;
            // A remaining distance within one step snaps to the stop, so the car does not
            // overshoot and swing back. At speed 2 and 20 ticks a second the step is 0.1: from
            // 4.95 a car bound for 5 lands on it exactly and counts as resting.
            if (std::fabs(height - y) > step) {
                y += height > y ? step : -step;
                moving = true;
            } else {
                y = height;
            }
            if (y != at->y)
                (void)world::apply_world_op(
                    world, world::op::SetField{car, transform->kind,
                                               static_cast<std::uint16_t>(transform->position),
                                               Value::vec3(at->x, y, at->z)});
        }
        // Cars without requests get here too: such a car halts where it is, even between stops,
        // and its flag is cleared.
        world.store.resource_or_insert<Cars>().cars[car].moving = moving;
    }
}

}  // namespace morva::blocks
