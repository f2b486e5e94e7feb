// Rows of the vehicles table as vehicle code reads them, the row check's cases, the lookups by
// id and the camera block's mode component.

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/vehicles/live/tests/vehicle_world.h"
#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-world/vehicles/vehicle_lookups.h"

namespace morva::world::vehicle {
namespace {

using blocks::vehicle_def_from_row;
using testing::VehicleWorld;

// Follows the vehicles table from raw cells to the answers that other code gets. Cells are read by
// position into a VehicleDef, with defaults for missing or mistyped ones, while a separate check
// reports bad rows as text. Lookups then find rows by id and tie them to entities that carry a
// vehicle, spawner or garage component. The last tests cover stock bodies missing from the library
// and the order of the camera modes.
Value S(std::string s) { return Value::string(std::move(s)); }

TEST(VehicleTable, RowsConvertWithTheirColumnDefaults) {
    // Only the id: the title-case name, car kind, kart model, one seat, default tuning.
    VehicleDef only = vehicle_def_from_row(ValueList{S("police_car")});
    EXPECT_EQ(only.name, "Police Car");
    EXPECT_FALSE(only.is_boat);
    EXPECT_EQ(only.model, VehicleModel::kart);
    EXPECT_EQ(only.seats, 1);
    const VehicleTuning t = only.tuning;
    // The outer parentheses are needed: braces don't stop the macro from splitting its arguments
    // at the commas.
    EXPECT_EQ((std::array{t.max_speed, t.accel, t.brake, t.turn, t.grip, t.boost, t.mass}),
              (std::array{24.0f, 14.0f, 30.0f, 2.4f, 0.9f, 1.5f, 1.0f}));
    EXPECT_FALSE(only.color);
    EXPECT_FALSE(only.siren);
    EXPECT_EQ(only.body, "");

    // Underscores part the words, and leading or doubled ones add no spaces. Only the first
    // character of a word is raised, so "2fast" stays as it is.
    struct Case {
        const char* id;
        const char* name;
    } names[] = {{"__a__b", "A B"}, {"kart", "Kart"}, {"2fast_x", "2fast X"}, {"", ""}};
    for (const Case& c : names) EXPECT_EQ(blocks::vehicle_title_name(c.id), c.name) << c.id;

    // A full row; mistyped values take the defaults; seats held to 1..8; an unreadable colour
    // gives none.
    ValueList full{S("taxi"),
                   S("Taxi"),
                   Value::enumeration(1),
                   Value::enumeration(2),
                   Value::integer(12),
                   Value::number(30),
                   Value::number(10),
                   Value::number(20),
                   Value::number(2),
                   Value::number(0.5),
                   Value::number(2),
                   Value::number(3),
                   S("#00ff00"),
                   Value::boolean(true),
                   S("stock_car")};
    // Cells go by position: 2 is the kind, 3 the model, 4 the seats, 5 to 11 the tuning, 12 the
    // colour, 13 the siren and 14 the body. Enumerations are stored as indices, so kind 1 is a
    // boat and model 2 a truck.
    VehicleDef d = vehicle_def_from_row(full);
    EXPECT_TRUE(d.is_boat);
    EXPECT_EQ(d.model, VehicleModel::truck);
    EXPECT_EQ(d.seats, 8);
    EXPECT_EQ(d.tuning.max_speed, 30.0f);
    EXPECT_EQ(d.tuning.mass, 3.0f);
    ASSERT_TRUE(d.color);
    EXPECT_EQ(d.color->g, 1.0f);
    EXPECT_TRUE(d.siren);
    EXPECT_EQ(d.body, "stock_car");
    // Each bad cell falls back on its own and the row is still read: model 9 is past the last
    // variant, "four" and "fast" are text where numbers belong, and "red" is no hex colour.
    full[3] = Value::enumeration(9);
    full[4] = S("four");
    full[12] = S("red");
    full[5] = S("fast");
    VehicleDef odd = vehicle_def_from_row(full);
    EXPECT_EQ(odd.model, VehicleModel::kart);
    EXPECT_EQ(odd.seats, 1);
    EXPECT_FALSE(odd.color);
    EXPECT_EQ(odd.tuning.max_speed, 24.0f);
}

TEST(VehicleTable, RowCheckProblemsInRowOrder) {
    // Rows are counted from 0 in the messages. A repeated id is reported at the later row, "Taxi"
    // fails on its capital letter, and the last row shows that an empty colour is allowed. Cells
    // missing from the short rows are no problem.
    std::vector<ValueList> rows{
        {S("taxi")},
        {S("taxi")},
        {S("Taxi")},
        {S("taxi_2"), S(""), Value::enumeration(0), Value::enumeration(0), Value::integer(1),
         Value::number(24), Value::number(14), Value::number(30), Value::number(2.4),
         Value::number(0.9), Value::number(1.5), Value::number(1), S("red")},
        {S("ok"), S(""), Value::enumeration(0), Value::enumeration(0), Value::integer(1),
         Value::number(24), Value::number(14), Value::number(30), Value::number(2.4),
         Value::number(0.9), Value::number(1.5), Value::number(1), S("")}};
    auto issues = blocks::vehicle_row_check("tovlen.toml: vehicles", rows);
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].to_string(), "tovlen.toml: vehicles[1].id: duplicate vehicle id \"taxi\"");
    EXPECT_EQ(issues[1].to_string(),
              "tovlen.toml: vehicles[2].id: a vehicle id must match [a-z0-9_]{1,32}");
    EXPECT_EQ(issues[2].to_string(),
              "tovlen.toml: vehicles[3].color: a vehicle color must be \"#rrggbb\"");
}

TEST(VehicleTable, LookupsByIdAndKind) {
    VehicleWorld w;
    auto police = vehicle_def(w.world, "police_car");
    ASSERT_TRUE(police);
    EXPECT_EQ(police->seats, 4);
    EXPECT_TRUE(police->siren);
    EXPECT_FALSE(vehicle_def(w.world, "Police_car"));
    EXPECT_EQ(vehicle_defs(w.world).size(), 8u);
    EXPECT_EQ(vehicle_def_name(w.world, "marked_car"), "Cab");
    EXPECT_EQ(vehicle_def_name(w.world, "police_car"), "Police Car");
    EXPECT_EQ(vehicle_def_name(w.world, "nope"), "");

    // The first of two rows with one id wins.
    BlockConfig* config = nullptr;
    // The block is found by name, so the test doesn't depend on its place in the list.
    for (BlockConfig& c : w.world.blocks) {
        if (c.descriptor.name == "vehicles") config = &c;
    }
    ASSERT_NE(config, nullptr);
    // Pushed straight into the resolved rows, past the check that reports a second row with the
    // same id.
    config->table_rows[0].push_back({S("kart"), S("Second")});
    EXPECT_EQ(vehicle_def(w.world, "kart")->name, "Kart");
    // Index 3 is the row's place in the table: kart, police_car and truck name no body but still
    // have entries ahead of it.
    EXPECT_EQ(vehicle_body_refs(w.world.blocks)[3],
              (std::pair<std::string, std::string>("marked_car", "stock_car")));

    // Kinds of vehicles and spawners; garages and spawner use.
    ScriptId car = w.spawn_bare();
    // The component alone is enough for the kind lookup; no body is built.
    w.put(car, Vehicle{"police_car"});
    ScriptId pad = w.spawn_bare();
    w.put(pad, VehicleSpawner{"truck", true});
    ScriptId odd = w.spawn_bare();
    w.put(odd, VehicleSpawner{"hovercraft", false});
    EXPECT_EQ(vehicle_kind_id(w.world, car), "police_car");
    EXPECT_EQ(vehicle_kind_id(w.world, pad), "truck");
    EXPECT_FALSE(vehicle_kind_id(w.world, w.spawn_bare()));
    ScriptId p = w.spawn_bare();
    // 0 is the answer for the truck spawner while the player has no garage, and 1 once the garage
    // lists "truck". 2 is for the "hovercraft" spawner and for an entity that isn't a spawner.
    EXPECT_EQ(spawner_use(w.world, p, pad), 0);
    EXPECT_EQ(spawner_use(w.world, p, odd), 2);
    EXPECT_EQ(spawner_use(w.world, p, car), 2);
    // Kinds are matched by exact case, so "Truck" doesn't count as owning "truck".
    w.put(p, Garage{{"Truck"}});
    EXPECT_FALSE(owns_vehicle_kind(w.world, p, "truck"));
    w.put(p, Garage{{"truck"}});
    EXPECT_TRUE(owns_vehicle_kind(w.world, p, "truck"));
    EXPECT_EQ(spawner_use(w.world, p, pad), 1);
}

TEST(VehicleTable, StockCheckNamesMissingBodies) {
    VehicleWorld w;
    // An empty library replaces the fixture's, so the three rows that name a body are reported, in
    // table order. Rows without a body are passed over.
    scene::install_stock_library(w.world, scene::StockLibrary{});
    auto texts = scene::check_stock_usage(w.world);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "vehicles marked_car: body stock_car isn't in the stock library",
                         "vehicles bus: body stock_bus isn't in the stock library",
                         "vehicles boat: body stock_boat isn't in the stock library"}));
}

TEST(CameraModeKind, EightModesDefaultFirst) {
    const blocks::BlockComponent kind = blocks::declare_camera_mode_kind();
    EXPECT_EQ(kind.name, "CameraMode");
    EXPECT_TRUE(kind.replicated);
    EXPECT_FALSE(kind.ops);
    ASSERT_EQ(kind.fields.size(), 1u);
    EXPECT_EQ(kind.fields[0].name, "mode");
    const auto* e = kind.fields[0].type.as_enum();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->variants,
              (std::vector<std::string>{"default", "third_person", "first_person", "shoulder",
                                        "top_down", "fixed", "side_scroller", "flat"}));
    // The value is an index into the variants, so their order matters: moving one would change the
    // mode that a stored number selects. Hence the check that "flat" is at 7.
    EXPECT_EQ(kind.fields[0].default_value, Value::enumeration(0));
    EXPECT_EQ(std::find(e->variants.begin(), e->variants.end(), "flat") - e->variants.begin(), 7);
}

}  // namespace
}  // namespace morva::world::vehicle
