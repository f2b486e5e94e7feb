/*
 * Pairs the members of the block's records with their declared names, types and ranges, in the
 * order the values take in a list; moving an entry changes which value a member reads. Each table
 * is a function-local static, built on the first call and then shared by reference. The handling
 * numbers come from one template, so the tuning component and the row's columns keep the same
 * names, ranges and defaults.
 */
#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// One length limit for the row's id, the kind of a vehicle or spawner and a garage's entries, so
// an id that fits a row fits wherever it is named. The block's functions spell out the same 32 for
// their `kind` parameters, so a new limit has to be set there too.
FieldType kind_id() { return text(32); }

// The handling numbers that `VehicleTuning` and a `[[vehicles]]` row share, in column order.
// The declared defaults are the exact decimals; the float members round them.
template <typename R>
std::vector<FieldRow<R>> tuning_rows() {
    // Each default here must round to the initialiser in `VehicleTuning`: 2.4 is declared as the
    // decimal and read into the member as `2.4f`. Changing one without the other makes a record
    // made with `{}` differ from the declared defaults.
    return items<FieldRow<R>>(field("max_speed", &R::max_speed, number(1, 80), num(24)),
                              field("accel", &R::accel, number(1, 100), num(14)),
                              field("brake", &R::brake, number(1, 200), num(30)),
                              field("turn", &R::turn, number(0.1, 6), num(2.4)),
                              field("grip", &R::grip, number(0, 1), num(0.9)),
                              field("boost", &R::boost, number(0, 3), num(1.5)),
                              field("mass", &R::mass, number(0.1, 10), num(1)));
}

}  // namespace

const FieldTable<VehicleTuning>& VehicleTuning::table() {
    static const FieldTable<VehicleTuning> table(tuning_rows<VehicleTuning>());
    return table;
}

const FieldTable<VehicleRecord>& VehicleRecord::table() {
    using R = VehicleRecord;
    // Speed is signed because reverse is negative, unlike the speed of `Crashed`, which starts at
    // 0.
    static const auto table = field_table<R>(
        field("kind", &R::kind, kind_id()), field("driver", &R::driver, entity()),
        field("speed", &R::speed, number(-1000, 1000)),
        field("boost_left", &R::boost_left, number(0, 60)), field("owner", &R::owner, entity()),
        field("locked", &R::locked, boolean()), field("lights", &R::lights, boolean()));
    return table;
}

const FieldTable<VehicleStateRecord>& VehicleStateRecord::table() {
    using R = VehicleStateRecord;
    // The angles may run far past one turn: 1000000 rad is about 159155 turns, so a heading that
    // keeps adding up fits without being wrapped.
    static const auto table = field_table<R>(
        field("velocity", &R::velocity, vector3()),
        field("heading", &R::heading, number(-1000000, 1000000)),
        field("pitch", &R::pitch, number(-1000000, 1000000)),
        field("roll", &R::roll, number(-1000000, 1000000)),
        field("charge", &R::charge, number(0, 1)), field("stuck", &R::stuck, number(0, 1000)),
        field("grounded", &R::grounded, boolean()));
    return table;
}

const FieldTable<SeatRecord>& SeatRecord::table() {
    using R = SeatRecord;
    // The same 1 to 8 as the row's `seats`, so the last seat of the largest vehicle is still a
    // valid index.
    static const auto table = field_table<R>(field("vehicle", &R::vehicle, entity()),
                                             field("index", &R::index, integer(1, 8)));
    return table;
}

const FieldTable<VehicleSpawnerRecord>& VehicleSpawnerRecord::table() {
    using R = VehicleSpawnerRecord;
    static const auto table = field_table<R>(field("kind", &R::kind, kind_id()),
                                             field("owner_only", &R::owner_only, boolean()));
    return table;
}

const FieldTable<GarageRecord>& GarageRecord::table() {
    using R = GarageRecord;
    static const auto table = field_table<R>(field("kinds", &R::kinds, list_of(kind_id(), 64)));
    return table;
}

const FieldTable<VehicleRow>& VehicleRow::table() {
    using R = VehicleRow;
    // Positions follow the order of the pushes: `id` to `seats` take 0 to 4, the seven handling
    // numbers 5 to 11, then `color` 12, `siren` 13 and `body` 14. A column put in the middle
    // shifts each later one.
    static const FieldTable<R> table = [] {
        // The order of the labels gives the stored indices their meaning: `vehicle_def_from_row`
        // takes kind 1 as a boat and casts the model's index to `VehicleModel`, so both lists must
        // keep their order.
        std::vector<FieldRow<R>> rows = items<FieldRow<R>>(
            field("id", &R::id, kind_id()), field("name", &R::name, text(24)),
            field("kind", &R::kind, one_of({"car", "boat"})),
            field("model", &R::model, one_of({"kart", "car", "truck", "boat", "jetski"})),
            field("seats", &R::seats, integer(1, 8)));
        // The loop keeps the returned vector alive until it ends, so its rows can be moved out.
        for (FieldRow<R>& row : tuning_rows<R>()) rows.push_back(std::move(row));
        // Seven characters are just enough for "#rrggbb"; `vehicle_row_check` tests the form.
        rows.push_back(field("color", &R::color, text(7)));
        rows.push_back(field("siren", &R::siren, boolean()));
        rows.push_back(field("body", &R::body, text(48)));
        return FieldTable<R>(std::move(rows));
    }();
    return table;
}

const FieldTable<VehicleEntered>& VehicleEntered::table() {
    using R = VehicleEntered;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("vehicle", &R::vehicle, entity()),
                                             field("seat", &R::seat, integer(1, 8)));
    return table;
}

const FieldTable<VehicleExited>& VehicleExited::table() {
    using R = VehicleExited;
    static const auto table = field_table<R>(field("player", &R::player, entity()),
                                             field("vehicle", &R::vehicle, entity()));
    return table;
}

const FieldTable<VehicleCrashed>& VehicleCrashed::table() {
    using R = VehicleCrashed;
    static const auto table =
        field_table<R>(field("vehicle", &R::vehicle, entity()), field("other", &R::other, entity()),
                       field("speed", &R::speed, number(0, 10000)));
    return table;
}

const FieldTable<VehicleOnly>& VehicleOnly::table() {
    using R = VehicleOnly;
    // `Flipped` and `DriveArrived` share this payload, so a field added here appears in both.
    static const auto table = field_table<R>(field("vehicle", &R::vehicle, entity()));
    return table;
}

const FieldTable<VehicleSpawned>& VehicleSpawned::table() {
    using R = VehicleSpawned;
    static const auto table = field_table<R>(field("vehicle", &R::vehicle, entity()),
                                             field("owner", &R::owner, entity()));
    return table;
}

const FieldTable<VehicleRefused>& VehicleRefused::table() {
    using R = VehicleRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("target", &R::target, entity()),
                       field("reason", &R::reason, text(16)));
    return table;
}

}  // namespace morva::blocks
