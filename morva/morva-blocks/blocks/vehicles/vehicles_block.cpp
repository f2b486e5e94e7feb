/*
 * Declares the vehicles block to the engine: its settings, components, events, script functions,
 * system and row table, mostly from the field tables of the records. The descriptor carries
 * `vehicle_row_check`, which reports bad ids and colors in a game's rows. Separately,
 * `vehicle_client_actions` reads a game's configured rows and settings to decide which driving
 * actions to add to its list. Both read rows through the same field tables that declare them, so
 * the declaration and the reads stay in step.
 */
#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/vehicles/vehicle_records.h"
#include "morva/morva-blocks/blocks/vehicles/vehicles_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/settings/settings_rules.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-schema/value_reads.h"

namespace morva::blocks {

using namespace declare;
using dravo::package::Issue;
using dravo::package::Issues;

namespace {

// The wide range that the functions' plain numbers take.
FieldType any_number() { return number(-1000000000, 1000000000); }

// An absent number stays distinct from 0, since the optional type is a list that may be empty.
ParamDecl opt_number(std::string name) { return param(std::move(name), optional(any_number())); }

}  // namespace

const FieldTable<VehiclesSettings>& vehicles_settings_table() {
    using S = VehiclesSettings;
    // The order is the position of each setting in the value list: the limit at 0, the flipped
    // time at 1, the walkers' choice at 2 and the pedals at 3. For `collide_players`, "push" has
    // index 0 and "ignore" index 1.
    static const auto table =
        field_table<S>(field("max_vehicles", &S::max_vehicles, integer(1, 200)),
                       field("respawn_flipped", &S::respawn_flipped, number(0, 30)),
                       field("collide_players", &S::collide_players, one_of({"push", "ignore"})),
                       field("pedals", &S::pedals, boolean()));
    return table;
}

BlockDescriptor declare_vehicles_block() {
    BlockDescriptor d;
    d.name = "vehicles";
    d.version = {1, 1};
    d.needs = {"player_controller"};
    d.settings = vehicles_settings_table().fields();

    d.components.push_back(component("Vehicle", VehicleRecord::table(), true));
    d.components.push_back(component("VehicleState", VehicleStateRecord::table(), true));
    d.components.push_back(component("VehicleTuning", VehicleTuning::table(), true));
    d.components.push_back(component("Seat", SeatRecord::table(), true));
    d.components.push_back(component("VehicleSpawner", VehicleSpawnerRecord::table(), true));
    d.components.push_back(component("Garage", GarageRecord::table(), true));

    d.events.push_back(event("Entered", VehicleEntered::table()));
    // `back()` is the event pushed just above, so each tag has to be set before the next event is
    // pushed.
    d.events.back().known = KnownEvent::vehicle_entered;
    d.events.push_back(event("Exited", VehicleExited::table()));
    d.events.back().known = KnownEvent::vehicle_exited;
    d.events.push_back(event("Crashed", VehicleCrashed::table()));
    d.events.back().known = KnownEvent::vehicle_crashed;
    d.events.push_back(event("Flipped", VehicleOnly::table()));
    d.events.back().known = KnownEvent::vehicle_flipped;
    // The last three events get no `known` tag here and are declared by name and payload alone.
    d.events.push_back(event("Spawned", VehicleSpawned::table()));
    d.events.push_back(event("Refused", VehicleRefused::table()));
    d.events.push_back(event("DriveArrived", VehicleOnly::table()));

    // Lambdas rather than shared values, so each function declaration gets a fresh parameter of
    // its own.
    auto vehicle = [] { return param("vehicle", entity()); };
    auto player = [] { return param("player", entity()); };
    // Optional parameters are lists of at most one item of their type.
    d.functions.push_back(
        function("spawn",
                 items<ParamDecl>(param("kind", text(32)), param("position", vector3()),
                                  opt_number("yaw"), param("owner", optional(entity()))),
                 entity(), {}));
    d.functions.push_back(function("despawn", items<ParamDecl>(vehicle()), std::nullopt, {}));
    // The index may be 0 here, though the seats of the `Seat` component start at 1.
    d.functions.push_back(function(
        "seat", items<ParamDecl>(player(), vehicle(), param("index", optional(integer(0, 8)))),
        boolean(), {}));
    d.functions.push_back(function("exit", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("driver", items<ParamDecl>(vehicle()), entity(), {}));
    d.functions.push_back(function("vehicleOf", items<ParamDecl>(player()), entity(), {}));
    // The numbers follow the order of the tuning columns but take the wide range of `any_number`,
    // so this declaration does not hold them to the columns' own ranges, such as 0 to 1 for grip.
    // Each is optional, so a call can name just some of them.
    d.functions.push_back(
        function("setTuning",
                 items<ParamDecl>(vehicle(), opt_number("max_speed"), opt_number("accel"),
                                  opt_number("brake"), opt_number("turn"), opt_number("grip"),
                                  opt_number("boost"), opt_number("mass")),
                 std::nullopt, {}));
    d.functions.push_back(function("lock", items<ParamDecl>(vehicle(), param("locked", boolean())),
                                   std::nullopt, {}));
    d.functions.push_back(
        function("boost", items<ParamDecl>(vehicle(), opt_number("seconds")), std::nullopt, {}));
    d.functions.push_back(function(
        "own", items<ParamDecl>(player(), param("kind", text(32)), param("owned", boolean())),
        std::nullopt, {}));
    d.functions.push_back(
        function("owns", items<ParamDecl>(player(), param("kind", text(32))), boolean(), {}));
    d.functions.push_back(
        function("drive",
                 items<ParamDecl>(vehicle(), param("points", list_of(vector3(), 64)),
                                  param("loop", optional(boolean())), opt_number("speed"),
                                  opt_number("arrive")),
                 std::nullopt, {}));
    d.functions.push_back(
        function("chase",
                 items<ParamDecl>(vehicle(), param("target", entity()), opt_number("speed"),
                                  opt_number("lead"), opt_number("offset"), opt_number("arrive")),
                 std::nullopt, {}));
    d.functions.push_back(function("stop", items<ParamDecl>(vehicle()), boolean(), {}));
    d.functions.push_back(function("driving", items<ParamDecl>(vehicle()), boolean(), {}));

    d.systems.push_back(BlockSystem{"vehicles", {}, 0});
    // This table has to stay the first: `vehicle_client_actions` reads its rows at index 0, while
    // `vehicle_rows` looks it up by name.
    d.tables.push_back(TableDecl{VehicleRow::table().fields(), "vehicles", 32, vehicle_row_check});
    return d;
}

// Gathers the problems of all rows instead of stopping at the first; an empty result means the
// rows passed. Paths count from 0, so a bad id in the third row of `vehicles` is reported at
// `vehicles[2].id`.
Issues vehicle_row_check(std::string_view table, std::span<const ValueList> rows) {
    Issues problems;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueList& row = rows[i];
        const std::string_view id = field_of(row, &VehicleRow::id);
        // A malformed id is reported for its form alone and is not compared with the others.
        if (!is_plain_id(id)) {
            problems.push_back(Issue{fmt::format("{}[{}].id", table, i),
                                     "a vehicle id must match [a-z0-9_]{1,32}"});
        } else {
            // Looks back at earlier rows only, so the first use of an id is accepted and each
            // repeat is reported. With the ids "car", "car", "car", rows 1 and 2 get one problem
            // each, as the search stops at its first match.
            for (std::size_t j = 0; j < i; ++j) {
                if (field_of(rows[j], &VehicleRow::id) == id) {
                    problems.push_back(Issue{fmt::format("{}[{}].id", table, i),
                                             fmt::format("duplicate vehicle id \"{}\"", id)});
                    break;
                }
            }
        }
        const std::string_view color = field_of(row, &VehicleRow::color);
        // An empty color is valid and means no paint; other text has to parse.
        if (!color.empty() && !schema::color_from_hex(color)) {
            problems.push_back(Issue{fmt::format("{}[{}].color", table, i),
                                     "a vehicle color must be \"#rrggbb\""});
        }
    }
    return problems;
}

// Builds an action on top of `new_action`, then clears its key and press, so neither keeps what
// `new_action` may have set. The remaining fields come from the arguments.
dravo::package::ActionDef engine_action(std::string id, std::string label, std::string icon,
                                        bool hold, std::uint8_t priority,
                                        dravo::package::ActionSlot slot) {
    dravo::package::ActionDef action = dravo::package::new_action(std::move(id));
    action.label = std::move(label);
    action.icon = std::move(icon);
    action.key.reset();
    action.press.clear();
    action.hold = hold;
    action.priority = priority;
    action.slot = slot;
    return action;
}

// Adds the driving actions that the game's vehicles call for and leaves actions already in the
// list as they are. With a null block entry neither boost nor pedals are wanted, so drift alone is
// considered.
void vehicle_client_actions(const BlockConfig* vehicles,
                            std::vector<dravo::package::ActionDef>& actions) {
    using dravo::package::ActionSlot;
    bool boost_wanted = false;
    bool pedals = false;
    if (vehicles) {
        // The first table of the block is `vehicles`; a kind boosts from a multiplier of 1 up,
        // compared as the 32-bit number the vehicle kinds hold.
        if (!vehicles->table_rows.empty()) {
            for (const ValueList& row : vehicles->table_rows[0]) {
                // One row is enough for the whole game: with multipliers 0.5 and 1.5 the action is
                // wanted, with 0.5 and 0.9 it is not.
                if (field_of(row, &VehicleRow::boost) >= 1.0f) boost_wanted = true;
            }
        }
        // Read through the settings table, so a missing value takes the declared default.
        pedals = vehicles_settings_table().read(vehicles->settings).pedals;
    }
    // Collected apart from `actions` so that the order is fixed: boost, drift, gas, brake, each
    // subject to its condition.
    std::vector<dravo::package::ActionDef> added;
    if (boost_wanted) {
        added.push_back(engine_action("boost", "Boost", "speed", false, 1, ActionSlot::RightTap));
    }
    added.push_back(engine_action("drift", "Drift", "arrow", true, 5, ActionSlot::Button));
    if (pedals) {
        added.push_back(engine_action("gas", "Gas", "arrow", true, 1, ActionSlot::Right));
        added.push_back(engine_action("brake", "Brake", "arrow", true, 1, ActionSlot::Left));
    }
    for (dravo::package::ActionDef& action : added) {
        bool present = false;
        for (const dravo::package::ActionDef& existing : actions) {
            // An action with the same id wins over the engine's, so a game that defines its own
            // "drift" keeps its label, icon and slot. It also means a second call on the same list
            // adds no duplicates.
            if (existing.id == action.id) {
                present = true;
                break;
            }
        }
        // Moving is fine because `added` is not read again after its turn in the loop.
        if (!present) actions.push_back(std::move(action));
    }
}

}  // namespace morva::blocks
