// The vehicles block's settings table against the readers it replaced (the spawn limit, the
// flipped respawn, the walkers' push and the pedal buttons).

#include "morva/morva-blocks/blocks/vehicles/vehicles_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"

namespace morva::blocks {
namespace {

using schema::Value;

VehiclesSettings former_vehicles_settings(std::span<const Value> settings) {
    VehiclesSettings s;
    const std::int64_t* limit = settings.empty() ? nullptr : settings.front().as_int();
    s.max_vehicles = limit ? std::max<std::int64_t>(*limit, 1) : 40;
    const double* flipped = settings.size() < 2 ? nullptr : settings[1].as_float();
    s.respawn_flipped = flipped ? static_cast<float>(*flipped) : 3.0f;
    const schema::EnumIndex* e = settings.size() < 3 ? nullptr : settings[2].as_enum();
    // Walkers are pushed without a variant or with the first.
    s.collide_players = e ? e->index : 0;
    const bool* pedals = settings.size() < 4 ? nullptr : settings[3].as_bool();
    s.pedals = pedals && *pedals;
    return s;
}

// The table holds the limit and the flipped time to their declared ranges, where the former
// readers held the limit only from below and the time not at all (a NaN included).
TEST(VehiclesSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRanges) {
    testing::expect_readers_agree(vehicles_settings_table(), former_vehicles_settings,
                                  {"max_vehicles", "respawn_flipped"});
}

TEST(MadeSettings, Vehicles) {
    EXPECT_EQ(VehiclesSettings{}, vehicles_settings_table().defaults());
}

// The records whose tables give their defaults as declared decimals (the handling numbers) hold
// them when made with `{}`, so a record written without a value writes what is declared.
template <typename R>
void expect_made_is_declared() {
    EXPECT_EQ(R{}, R::table().defaults()) << typeid(R).name();
    EXPECT_EQ(R{}, read_record<R>({})) << typeid(R).name();
}

TEST(MadeRecords, Vehicles) {
    expect_made_is_declared<VehicleTuning>();
    expect_made_is_declared<VehicleRow>();
}

}  // namespace
}  // namespace morva::blocks
