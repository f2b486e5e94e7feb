/*
 * Turns script argument lists into checked calls on the vehicle code, and turns the results back
 * into script answers. The helpers in the unnamed namespace refuse mirror worlds, resolve a
 * vehicle argument and unwrap optional arguments; the calls run them first and return early with
 * their error text. The work itself is done by the spawning, seating and autopilot functions, or
 * by a direct write to the world's store for tuning, locks, boosts and garages. Calls that change
 * a component type as a whole copy the held one, edit the copy and insert it again.
 */
#include "morva/morva-blocks/blocks/vehicles/live/calls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/vehicles/live/system/autopilot.h"
#include "morva/morva-blocks/blocks/vehicles/live/driving/commit.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/queries.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"
#include "morva/morva-world/players/player_calls.h"

namespace morva::world::vehicle {

namespace {

using Checked = std::expected<ScriptId, std::string>;

// Gives the refusal text in a mirror world and nothing elsewhere, so a caller can test the result
// and wrap it in its own error type. It has to run before the first write.
std::optional<std::string> mirror_refusal(const World& world, std::string_view call) {
    if (world.mirror) return fmt::format("{} is server-only", call);
    return std::nullopt;
}

// The index in the messages counts from 0, as the script's arguments do here. An id that comes
// back belonged to an entity holding a Vehicle, which is why callers dereference entity_by_id on
// it without another check.
Checked vehicle_argument(const World& world, const ValueList& args, std::size_t index) {
    const schema::EntityRef* ref = index < args.size() ? args[index].as_entity() : nullptr;
    if (!ref || !ref->id) {
        return std::unexpected(fmt::format("argument {}: expected a vehicle entity", index));
    }
    // component_of gives null both for an unknown entity and for one without the component, so
    // this test covers both.
    if (!component_of<Vehicle>(world, *ref->id)) {
        return std::unexpected(fmt::format("entity {} is not a vehicle", *ref->id));
    }
    return *ref->id;
}

// The first element of an optional (list) argument.
const Value* option(const ValueList& args, std::size_t index) {
    // An optional argument arrives wrapped in a list: an empty list means not given, and a list
    // holding 2.5 yields a pointer to that 2.5. A missing argument or a bare value outside a list
    // also counts as not given. The pointer reaches into args and must not outlive it.
    const ValueList* list = index < args.size() ? args[index].as_list() : nullptr;
    return list && !list->empty() ? &list->front() : nullptr;
}

// The float of an optional argument that is finite; a NaN or infinity counts as not given.
std::optional<float> finite_float(const ValueList& args, std::size_t index) {
    const Value* v = option(args, index);
    const double* d = v ? v->as_float() : nullptr;
    if (!d || !std::isfinite(*d)) return std::nullopt;
    // A finite double such as 1e300 does not fit a float, so finiteness is tested again after
    // narrowing.
    const float f = static_cast<float>(*d);
    return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
}

// Three kinds of success: no value, an entity value that may hold no id, and a boolean. Failures
// do not pass through here; they are returned as unexpected text.
BlockCallResult none() { return std::optional<Value>(); }
BlockCallResult entity_answer(std::optional<ScriptId> id) { return Value::entity(id); }
BlockCallResult bool_answer(bool b) { return Value::boolean(b); }

}  // namespace

// Bad optional input is replaced by a default rather than refused; only a mirror world or an
// unknown kind is an error.
BlockCallResult vehicles_spawn(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "spawn")) return std::unexpected(*refused);
    const std::string* kind_text = text_argument(args, 0);
    const std::string kind = kind_text ? *kind_text : std::string();
    Vec3 position{};
    // A missing, mistyped or non-finite position leaves the default one in place.
    if (const Vec3* p = args.size() > 1 ? args[1].as_vec3() : nullptr; p && finite(*p)) {
        position = *p;
    }
    float yaw = 0.0f;
    if (const Value* y = option(args, 2); y && y->as_float()) {
        yaw = static_cast<float>(*y->as_float());
        // Tested after narrowing, so a NaN, an infinity and a double too large for a float all
        // give yaw 0.
        if (!std::isfinite(yaw)) yaw = 0.0f;
    }
    std::optional<ScriptId> owner;
    if (const Value* o = option(args, 3); o && o->as_entity()) owner = o->as_entity()->id;
    // Looked up before spawning so that scripts can tell the cases apart: an unknown kind is an
    // error, while a known kind that spawn_vehicle does not build answers with no value.
    if (!vehicle_def(world, kind)) {
        return std::unexpected(fmt::format("no vehicle kind \"{}\" in [[vehicles]]", kind));
    }
    auto made = spawn_vehicle(world, kind, position, yaw, owner);
    return made ? entity_answer(*made) : none();
}

BlockCallResult vehicles_despawn(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "despawn")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    despawn_vehicle(world, *vehicle);
    return none();
}

BlockCallResult vehicles_seat(World& world, ValueList args) {
    auto player = player_argument(world, args, "seat", true);
    if (!player) return std::unexpected(player.error());
    auto vehicle = vehicle_argument(world, args, 1);
    if (!vehicle) return std::unexpected(vehicle.error());
    std::optional<std::uint8_t> index;
    if (const Value* i = option(args, 2); i && i->as_int()) {
        // Clamped before narrowing because a plain cast would wrap: 257 would become 1, the
        // driver's seat, whereas here it becomes 255. Without this argument the index stays empty
        // and the choice is left to seat_player.
        index = static_cast<std::uint8_t>(std::clamp<std::int64_t>(*i->as_int(), 0, 255));
    }
    return bool_answer(seat_player(world, *player, *vehicle, index));
}

BlockCallResult vehicles_exit(World& world, ValueList args) {
    auto player = player_argument(world, args, "exit", true);
    if (!player) return std::unexpected(player.error());
    return bool_answer(exit_vehicle(world, *player));
}

BlockCallResult vehicles_driver(World& world, ValueList args) {
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // Seats are numbered from 1 and seat 1 is the driver's. With nobody in it the answer is an
    // entity value without an id, not an error, even if other seats are taken.
    for (const Rider& rider : vehicle_riders(world, *vehicle)) {
        if (rider.seat.index == 1) return entity_answer(rider.id);
    }
    return entity_answer(std::nullopt);
}

BlockCallResult vehicles_vehicle_of(World& world, ValueList args) {
    auto player = player_argument(world, args, "vehicleOf", false);
    if (!player) return std::unexpected(player.error());
    // A player who sits in no vehicle gets an entity value without an id.
    const auto seat = seat_of(world, *player);
    return entity_answer(seat ? std::optional<ScriptId>(seat->vehicle) : std::nullopt);
}

BlockCallResult vehicles_set_tuning(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "setTuning")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // Starts from the tuning the vehicle holds, or the defaults, so numbers left out keep their
    // present value.
    const VehicleTuning* held = component_of<VehicleTuning>(world, *vehicle);
    VehicleTuning t = held ? *held : VehicleTuning{};
    // The entries point into the local copy t, and their order is the argument order: entry 0 is
    // argument 1, so brake is argument 3 with the bounds 1 and 200. Adding or moving an entry
    // changes what existing scripts set.
    struct Field {
        float* value;
        float low, high;
    } fields[] = {{&t.max_speed, 1, 80}, {&t.accel, 1, 100}, {&t.brake, 1, 200}, {&t.turn, 0.1f, 6},
                  {&t.grip, 0, 1},       {&t.boost, 0, 3},   {&t.mass, 0.1f, 10}};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (auto v = optional_number(args, i + 1)) {
            *fields[i].value = hold_to(*v, fields[i].low, fields[i].high);
        }
    }
    // The edited copy goes back in one insert, which also gives a tuning to a vehicle that had
    // none.
    world.store.insert(*entity_by_id(world, *vehicle), t);
    return none();
}

BlockCallResult vehicles_lock(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "lock")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // Edits the stored record in place, so its other fields keep their values.
    if (Vehicle* v = world.store.get_mut<Vehicle>(*entity_by_id(world, *vehicle))) {
        v->locked = bool_argument(args, 1);
    }
    return none();
}

BlockCallResult vehicles_boost(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "boost")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // A NaN or infinite number leaves the boost as it is.
    const Value* given = option(args, 1);
    // finite_float gives nothing both for an omitted number and for a non-finite one, so the raw
    // value is looked at first; only the omitted one may go on to the 1.5 second default.
    if (given && given->as_float() && !finite_float(args, 1)) return none();
    const float seconds = hold_to(optional_number(args, 1).value_or(1.5f), 0.0f, 60.0f);
    if (Vehicle* v = world.store.get_mut<Vehicle>(*entity_by_id(world, *vehicle))) {
        // Boosts do not add up and a shorter one never cuts a longer one: with 3 seconds left, a
        // boost of 1.5 leaves 3, and one of 5 gives 5.
        v->boost_left = std::max(v->boost_left, seconds);
    }
    return none();
}

BlockCallResult vehicles_own(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "own")) return std::unexpected(*refused);
    auto player = player_argument(world, args, "own", true);
    if (!player) return std::unexpected(player.error());
    const std::string* kind_text = text_argument(args, 1);
    const std::string kind = kind_text ? *kind_text : std::string();
    const bool owned = bool_argument(args, 2);
    const Garage* held = component_of<Garage>(world, *player);
    Garage garage = held ? *held : Garage{};
    // Removing the kind first serves both cases: it is the whole job when owned is false, and it
    // keeps a kind from being listed twice when owned is true. It also lets a kind already among
    // 64 be granted again, since the list drops to 63 before the size test. With 64 other kinds
    // held, nothing is added.
    std::erase(garage.kinds, kind);
    if (owned && garage.kinds.size() < 64) garage.kinds.push_back(kind);
    world.store.insert(*entity_by_id(world, *player), std::move(garage));
    return none();
}

BlockCallResult vehicles_owns(World& world, ValueList args) {
    auto player = player_argument(world, args, "owns", false);
    if (!player) return std::unexpected(player.error());
    // A missing or mistyped kind is looked up as an empty string rather than refused.
    const std::string* kind = text_argument(args, 1);
    return bool_answer(owns_vehicle_kind(world, *player, kind ? *kind : std::string()));
}

BlockCallResult vehicles_drive(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "drive")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // Stands in for a list argument that was not passed, so order_route gets a value for both. It
    // is a named local because the call refers to it.
    const Value empty = Value::list({});
    order_route(world, *vehicle, args.size() > 1 ? args[1] : empty,
                args.size() > 2 ? args[2] : empty, optional_number(args, 3),
                optional_number(args, 4));
    return none();
}

BlockCallResult vehicles_chase(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "chase")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    const schema::EntityRef* target = args.size() > 1 ? args[1].as_entity() : nullptr;
    // The target may be any entity that exists, not just a vehicle; a reference without an id or
    // to an entity that is gone is refused before any order is given.
    if (!target || !target->id || !entity_exists(world, *target->id)) {
        return std::unexpected(std::string("argument 1: expected an entity to chase"));
    }
    order_chase(world, *vehicle, *target->id, optional_number(args, 2), optional_number(args, 3),
                optional_number(args, 4), optional_number(args, 5));
    return none();
}

BlockCallResult vehicles_stop(World& world, ValueList args) {
    if (auto refused = mirror_refusal(world, "stop")) return std::unexpected(*refused);
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    // The answer is whatever stop_autopilot reports, so a script can use it without asking for the
    // driving state first.
    return bool_answer(stop_autopilot(world, *vehicle));
}

// Only reads, so there is no mirror check and it answers in a mirror world too.
BlockCallResult vehicles_driving(World& world, ValueList args) {
    auto vehicle = vehicle_argument(world, args, 0);
    if (!vehicle) return std::unexpected(vehicle.error());
    return bool_answer(autopilot_of(world, *vehicle).has_value());
}

}  // namespace morva::world::vehicle
