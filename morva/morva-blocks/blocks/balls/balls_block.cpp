/*
 * Declares the balls block as plain data: its settings, components, events, script functions and
 * one system, with no behaviour of its own. `declare_balls_block` fills a new descriptor at each
 * call, taking the field lists from the record tables, so a field changed in a record changes the
 * declaration with it.
 */
#include "morva/morva-blocks/blocks/balls/balls_block.h"

#include "morva/morva-blocks/blocks/balls/balls_records.h"
#include "morva/morva-blocks/blocks/balls/balls_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<BallsSettings>& balls_settings_table() {
    // Static, so the table is built once, on the first call, and later callers share it by
    // reference.
    static const auto table = field_table<BallsSettings>(
        field("gravity", &BallsSettings::gravity, number(0, 100), 20.0f));
    return table;
}

BlockDescriptor declare_balls_block() {
    BlockDescriptor d;
    d.name = "balls";
    d.version = {1, 0};
    d.settings = balls_settings_table().fields();
    d.components.push_back(component("Ball", BallComponent::table(), true));
    d.components.push_back(component("Bumper", BumperRecord::table(), true));
    d.components.push_back(component("BallSurface", BallSurfaceRecord::table(), true));
    d.components.push_back(component("Flipper", FlipperComponent::table(), true));
    d.components.push_back(component("BallTrigger", BallTriggerRecord::table(), true));
    d.events.push_back(event("Hit", BallHit::table()));
    // `Enter` and `Leave` share one table, so a field added to `BallAtTrigger` appears in both
    // events.
    d.events.push_back(event("Enter", BallAtTrigger::table()));
    d.events.push_back(event("Leave", BallAtTrigger::table()));
    d.functions.push_back(
        function("push", items<ParamDecl>(param("ball", entity()), param("velocity", vector3())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("place", items<ParamDecl>(param("ball", entity()), param("position", vector3())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("flip", items<ParamDecl>(param("flipper", entity()), param("raised", boolean())),
                 std::nullopt, {}));
    d.systems.push_back(system("roll", 1));
    return d;
}

}  // namespace morva::blocks
