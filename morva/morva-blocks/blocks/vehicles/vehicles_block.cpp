#include "morva/morva-blocks/blocks/vehicles/vehicles_block.h"

#include <fmt/format.h>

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

// The handling numbers shared by the table's fields 5 to 11 and the VehicleTuning component.
std::vector<FieldDef> tuning_fields() {
    return items<FieldDef>(
        field("max_speed", number(1, 80), num(24)), field("accel", number(1, 100), num(14)),
        field("brake", number(1, 200), num(30)), field("turn", number(0.1, 6), num(2.4)),
        field("grip", number(0, 1), num(0.9)), field("boost", number(0, 3), num(1.5)),
        field("mass", number(0.1, 10), num(1)));
}

std::vector<FieldDef> table_fields() {
    std::vector<FieldDef> fields = items<FieldDef>(
        field("id", text(32), empty_text()), field("name", text(24), empty_text()),
        enum_field("kind", one_of({"car", "boat"}), "car"),
        enum_field("model", one_of({"kart", "car", "truck", "boat", "jetski"}), "kart"),
        field("seats", integer(1, 8), whole(1)));
    for (FieldDef& f : tuning_fields()) fields.push_back(std::move(f));
    fields.push_back(field("color", text(7), empty_text()));
    fields.push_back(field("siren", boolean(), no()));
    fields.push_back(field("body", text(48), empty_text()));
    return fields;
}

// The wide range that the functions' plain numbers take.
FieldType any_number() { return number(-1000000000, 1000000000); }

ParamDecl opt_number(std::string name) { return param(std::move(name), optional(any_number())); }

}  // namespace

const FieldTable<VehiclesSettings>& vehicles_settings_table() {
    using S = VehiclesSettings;
    static const auto table = field_table<S>(
        field("max_vehicles", &S::max_vehicles, integer(1, 200), 40),
        field("respawn_flipped", &S::respawn_flipped, number(0, 30), 3.0),
        field("collide_players", &S::collide_players, one_of({"push", "ignore"}), "push"),
        field("pedals", &S::pedals, boolean(), false));
    return table;
}

BlockDescriptor declare_vehicles_block() {
    BlockDescriptor d;
    d.name = "vehicles";
    d.version = {1, 1};
    d.needs = {"player_controller"};
    d.settings = vehicles_settings_table().fields();

    d.components.push_back(component(
        "Vehicle",
        items<FieldDef>(
            field("kind", text(32), empty_text()), field("driver", entity(), no_entity()),
            field("speed", number(-1000, 1000), num(0)), field("boost_left", number(0, 60), num(0)),
            field("owner", entity(), no_entity()), field("locked", boolean(), no()),
            field("lights", boolean(), no())),
        true, std::nullopt));
    d.components.push_back(component(
        "VehicleState",
        items<FieldDef>(
            field("velocity", vector3(), zero3()),
            field("heading", number(-1000000, 1000000), num(0)),
            field("pitch", number(-1000000, 1000000), num(0)),
            field("roll", number(-1000000, 1000000), num(0)), field("charge", number(0, 1), num(1)),
            field("stuck", number(0, 1000), num(0)), field("grounded", boolean(), no())),
        true, std::nullopt));
    d.components.push_back(component("VehicleTuning", tuning_fields(), true, std::nullopt));
    d.components.push_back(component("Seat",
                                     items<FieldDef>(field("vehicle", entity(), no_entity()),
                                                     field("index", integer(1, 8), whole(1))),
                                     true, std::nullopt));
    d.components.push_back(component("VehicleSpawner",
                                     items<FieldDef>(field("kind", text(32), empty_text()),
                                                     field("owner_only", boolean(), no())),
                                     true, std::nullopt));
    d.components.push_back(
        component("Garage", items<FieldDef>(field("kinds", list_of(text(32), 64), empty_list())),
                  true, std::nullopt));

    auto vehicle = [] { return param("vehicle", entity()); };
    auto player = [] { return param("player", entity()); };
    d.events.push_back(
        event("Entered", items<ParamDecl>(player(), vehicle(), param("seat", integer(1, 8)))));
    d.events.push_back(event("Exited", items<ParamDecl>(player(), vehicle())));
    d.events.back().known = KnownEvent::vehicle_exited;
    d.events.push_back(event("Crashed", items<ParamDecl>(vehicle(), param("other", entity()),
                                                         param("speed", number(0, 10000)))));
    d.events.push_back(event("Flipped", items<ParamDecl>(vehicle())));
    d.events.push_back(event("Spawned", items<ParamDecl>(vehicle(), param("owner", entity()))));
    d.events.push_back(event("Refused", items<ParamDecl>(player(), param("target", entity()),
                                                         param("reason", text(16)))));
    d.events.push_back(event("DriveArrived", items<ParamDecl>(vehicle())));

    // Optional parameters are lists of at most one item of their type.
    d.functions.push_back(
        function("spawn",
                 items<ParamDecl>(param("kind", text(32)), param("position", vector3()),
                                  opt_number("yaw"), param("owner", optional(entity()))),
                 entity(), {}));
    d.functions.push_back(function("despawn", items<ParamDecl>(vehicle()), std::nullopt, {}));
    d.functions.push_back(function(
        "seat", items<ParamDecl>(player(), vehicle(), param("index", optional(integer(0, 8)))),
        boolean(), {}));
    d.functions.push_back(function("exit", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("driver", items<ParamDecl>(vehicle()), entity(), {}));
    d.functions.push_back(function("vehicleOf", items<ParamDecl>(player()), entity(), {}));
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
    d.tables.push_back(TableDecl{table_fields(), "vehicles", 32, vehicle_row_check});
    return d;
}

Issues vehicle_row_check(std::string_view table, std::span<const ValueList> rows) {
    Issues problems;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueList& row = rows[i];
        const std::string& id = text_at(row, vehicle_row_id);
        if (!is_plain_id(id)) {
            problems.push_back(Issue{fmt::format("{}[{}].id", table, i),
                                     "a vehicle id must match [a-z0-9_]{1,32}"});
        } else {
            for (std::size_t j = 0; j < i; ++j) {
                const std::string& earlier = text_at(rows[j], vehicle_row_id);
                if (earlier == id) {
                    problems.push_back(Issue{fmt::format("{}[{}].id", table, i),
                                             fmt::format("duplicate vehicle id \"{}\"", id)});
                    break;
                }
            }
        }
        const std::string& color = text_at(row, vehicle_row_color);
        if (!color.empty() && !schema::color_from_hex(color)) {
            problems.push_back(Issue{fmt::format("{}[{}].color", table, i),
                                     "a vehicle color must be \"#rrggbb\""});
        }
    }
    return problems;
}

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
                const double* boost =
                    vehicle_row_boost < row.size() ? row[vehicle_row_boost].as_float() : nullptr;
                float value = boost ? static_cast<float>(*boost) : 1.5f;
                if (value >= 1.0f) boost_wanted = true;
            }
        }
        pedals = vehicles_settings_table().read(vehicles->settings).pedals;
    }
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
            if (existing.id == action.id) {
                present = true;
                break;
            }
        }
        if (!present) actions.push_back(std::move(action));
    }
}

}  // namespace morva::blocks
