// libFuzzer target: the vehicles block's fifteen calls with any argument lists on a small
// world with ground, a wall, players and vehicles, ticks of the vehicles system in between,
// and `vehicle_def_from_row` on any values. Nothing may crash, and no vehicle component or
// body pose may ever hold a number that is not finite.

#include <cmath>
#include <cstdlib>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"
#include "morva/morva-blocks/blocks/vehicles/live/engine.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/system/system.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/scene/parts_builder.h"

using namespace morva::world;
using morva::world::fuzzing::Bytes;

namespace {

// The vehicles block bound as the game host binds it.
morva::blocks::BlockDescriptor vehicles_declaration() {
    // The binder takes a span, so the single descriptor is passed as a span of one and is bound in
    // place before it is returned.
    morva::blocks::BlockDescriptor d = morva::blocks::declare_vehicles_block();
    morva::blocks::bind_declarations(std::span<morva::blocks::BlockDescriptor>(&d, 1),
                                     morva::blocks::block_behaviours());
    return d;
}

Value S(const char* s) { return Value::string(s); }

// Fifteen values in column order, read by position. Only the id, kind, model and seat count vary
// between the test vehicles; the rest is shared.
ValueList row(const char* id, std::uint16_t kind, std::uint16_t model, std::int64_t seats) {
    return {S(id),
            S(""),
            Value::enumeration(kind),
            Value::enumeration(model),
            Value::integer(seats),
            Value::number(24),
            Value::number(14),
            Value::number(30),
            Value::number(2.4),
            Value::number(0.9),
            Value::number(1.5),
            Value::number(1),
            S(""),
            Value::boolean(false),
            S("")};
}

World make_world() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    BlockConfig vehicles = block_config_defaults(vehicles_declaration());
    // Settings are addressed by position, so these two lines depend on the order in which the
    // block declares them.
    vehicles.settings[0] = Value::integer(6);
    vehicles.settings[1] = Value::number(0.5);
    // One table holding four rows, with 1, 4, 2 and 8 seats, so that seat numbers valid for one
    // vehicle are out of range for another.
    vehicles.table_rows.assign(1, {row("kart", 0, 0, 1), row("car", 0, 1, 4), row("boat", 1, 3, 2),
                                   row("truck", 0, 2, 8)});
    configs.push_back(std::move(vehicles));
    // There is nothing to test without a world, so a failure here ends the run at once.
    auto made =
        new_world({1, 30, 8, false}, std::move(configs), morva::physics::new_physics_world());
    if (!made) std::abort();
    World w = std::move(*made);
    vehicle::install_vehicle_hooks(w);
    // The order matters: the id must be spawned before its entity can be looked up, and the
    // Transform and Part must be stored before build_parts runs for that id.
    auto part = [&](Vec3 at, Vec3 size) {
        ScriptId id = *allocate_script_id(w);
        (void)spawn_with_id(w, id);
        auto e = *entity_by_id(w, id);
        w.store.insert(e, Transform{at, {}});
        Part p;
        p.size = size;
        w.store.insert(e, p);
        scene::build_parts(w, id);
    };
    // With the size measured about the centre, the ground's top lies at -0.5 + 0.5 = 0, and the
    // wall reaches from 0 up to 2, so it stands on the ground.
    part({0, -0.5f, 0}, {80, 1, 80});
    part({0, 1, -8}, {20, 2, 1});
    return w;
}

bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void check_vehicles(const World& w) {
    for (ScriptId id : ids_with_vehicle(w)) {
        auto e = *entity_by_id(w, id);
        // Not tested for null, because the ids come from the list of entities that have a Vehicle.
        // The components below are optional, and a missing one passes.
        const Vehicle* v = w.store.get<Vehicle>(e);
        if (!std::isfinite(v->speed) || !std::isfinite(v->boost_left)) std::abort();
        if (const Transform* t = w.store.get<Transform>(e)) {
            if (!finite(t->position) || !finite(t->rotation)) std::abort();
        }
        if (const VehicleState* s = w.store.get<VehicleState>(e)) {
            if (!finite(s->velocity) || !std::isfinite(s->heading) || !std::isfinite(s->pitch) ||
                !std::isfinite(s->roll) || !std::isfinite(s->charge) || !std::isfinite(s->stuck)) {
                std::abort();
            }
        }
        if (const VehicleTuning* t = w.store.get<VehicleTuning>(e)) {
            for (float f :
                 {t->max_speed, t->accel, t->brake, t->turn, t->grip, t->boost, t->mass}) {
                if (!std::isfinite(f)) std::abort();
            }
        }
        // The physics world keeps its own pose for the body, so a bad number can sit there while
        // the Transform still looks right.
        if (const auto* body = w.store.get<vehicle::VehicleBody>(e)) {
            if (!finite(w.physics->body_position(body->body)) ||
                !finite(w.physics->body_rotation(body->body))) {
                std::abort();
            }
        }
    }
}

}  // namespace

// The remainder of op by 20 picks the action: 0 to 14 a block call, 15 to 18 some ticks, 19 a row
// parse.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    World w = make_world();
    std::vector<ScriptId> ids;
    // The two players must stay at positions 0 and 1, since the tick branch moves ids[0] and
    // ids[1].
    for (int i = 0; i < 2; ++i) ids.push_back(join_player_entity(w, "fuzz")->second);
    for (const char* kind : {"kart", "car", "boat"}) {
        // The pool size sets the spot: with each spawn succeeding, x is 8, 12 and 16, so the
        // vehicles start 4 apart.
        if (auto v = vehicle::spawn_vehicle(w, kind, {float(ids.size()) * 4, 1, 0}, 0, ids[0])) {
            ids.push_back(*v);
        }
    }
    // An id that no join or spawn here returned, so calls also get entities that need not exist.
    ids.push_back(9999);
    static const char* calls[] = {"spawn",     "despawn",   "seat",  "exit",  "driver",
                                  "vehicleOf", "setTuning", "lock",  "boost", "own",
                                  "owns",      "drive",     "chase", "stop",  "driving"};
    for (int step = 0; step < 48 && !in.empty(); ++step) {
        const std::uint8_t op = in.next();
        if (op % 20 == 19) {
            // Needs no world, so this step skips the vehicle check.
            ValueList values = fuzzing::random_values(in);
            (void)morva::blocks::vehicle_def_from_row(values);
            continue;
        }
        if (op % 20 >= 15) {
            // Runs one to four ticks: op 55 has 55 % 20 = 15 and 55 % 4 = 3, which gives four, and
            // its 0x20 bit is set, so the players move too.
            for (int t = op % 4; t >= 0; --t) {
                if (op & 0x20) {
                    // A seated player's character motion drives its vehicle.
                    for (ScriptId p : {ids[0], ids[1]}) {
                        ControlInput input;
                        // Maps a byte to the range from -1 to just under 1: 0 gives -1, 128 gives
                        // 0 and 255 gives about 0.99.
                        input.stick = {float(in.next()) / 128 - 1, float(in.next()) / 128 - 1};
                        std::uint32_t bits = in.next32();
                        // With the 0x40 bit set, x takes any float bits, NaN and infinity
                        // included; otherwise zero bytes are copied and x stays in range. The four
                        // bytes are read in both cases, so later draws do not shift.
                        std::memcpy(&input.stick.x, &bits, (op & 0x40) ? sizeof(float) : 0);
                        step_player_move(w, p, input);
                    }
                }
                // A tick done by hand: the vehicles system alone, then physics by a thirtieth of a
                // second. Events are cleared so that they do not pile up over the run.
                vehicle::vehicles_system(w);
                w.events.clear();
                w.physics->step_physics(1.0f / 30);
                ++w.tick;
                // Checked within the loop, so a bad number is caught on the tick that made it.
                check_vehicles(w);
            }
            continue;
        }
        ValueList args;
        // Mostly entity ids of the pool, sometimes anything.
        for (int n = in.next() % 8; n > 0; --n) {
            if (in.next() & 1) {
                // The pool is never empty, so the modulo is valid. Ids are not taken out on
                // despawn, which means stale ones keep being passed.
                args.push_back(Value::entity(ids[in.next() % ids.size()]));
            } else {
                args.push_back(fuzzing::random_value(in));
            }
        }
        (void)call_block_function(w, "vehicles", calls[op % 15], args);
        // Puts the last listed vehicle in the pool so that later calls can target a newly spawned
        // one. The same id may be added repeatedly, which only makes it likelier to be drawn.
        if (auto made = ids_with_vehicle(w); !made.empty()) ids.push_back(made.back());
        check_vehicles(w);
    }
    return 0;
}
