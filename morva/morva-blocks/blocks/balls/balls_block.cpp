#include "morva/morva-blocks/blocks/balls/balls_block.h"

#include "morva/morva-blocks/blocks/balls/balls_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<BallsSettings>& balls_settings_table() {
    static const auto table = field_table<BallsSettings>(
        field("gravity", &BallsSettings::gravity, number(0, 100), 20.0f));
    return table;
}

BlockDescriptor declare_balls_block() {
    BlockDescriptor d;
    d.name = "balls";
    d.version = {1, 0};
    d.settings = balls_settings_table().fields();
    d.components.push_back(component(
        "Ball",
        items<FieldDef>(
            field("bounce", number(0, 1), num(0.6)), field("friction", number(0, 2), num(0.4)),
            field("roll", number(0, 1), num(0.01)), field("velocity", vector3(), zero3()),
            field("spin", vector3(), zero3()), field("mass", number(0.01, 1000), num(1))),
        true, std::nullopt));
    d.components.push_back(component(
        "Bumper", items<FieldDef>(field("kick", number(0, 60), num(0))), true, std::nullopt));
    d.components.push_back(component("BallSurface",
                                     items<FieldDef>(field("bounce", number(0, 2), num(1)),
                                                     field("friction", number(0, 4), num(1))),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Flipper",
        items<FieldDef>(
            enum_field("side", one_of({"left", "right"}), "left"),
            field("swing", number(1, 170), num(50)), field("speed", number(30, 7200), num(1800)),
            field("raised", boolean(), no()), field("angle", number(0, 170), num(0)),
            field("tip", number(0.1, 1), num(1)), field("action", text(32), empty_text()),
            field("owner", entity(), no_entity())),
        true, std::nullopt));
    d.components.push_back(component("BallTrigger",
                                     items<FieldDef>(field("balls", integer(0, 4096), whole(0))),
                                     true, std::nullopt));
    d.events.push_back(
        event("Hit", items<ParamDecl>(param("ball", entity()), param("part", entity()),
                                      param("speed", number(0, 1000)))));
    d.events.push_back(
        event("Enter", items<ParamDecl>(param("ball", entity()), param("part", entity()))));
    d.events.push_back(
        event("Leave", items<ParamDecl>(param("ball", entity()), param("part", entity()))));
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
