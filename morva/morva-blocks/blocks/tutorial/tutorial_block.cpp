#include "morva/morva-blocks/blocks/tutorial/tutorial_block.h"

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_settings.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TutorialSettings>& tutorial_settings_table() {
    using S = TutorialSettings;
    static const auto table = field_table<S>(field("auto", &S::auto_id, text(32), "intro"),
                                             field("skippable", &S::skippable, boolean(), true),
                                             field("dim", &S::dim, boolean(), true));
    return table;
}

std::string auto_tutorial(const TutorialSettings& settings) {
    return std::string(base::trim_white_space(settings.auto_id));
}

BlockDescriptor declare_tutorial_block() {
    BlockDescriptor d;
    d.name = "tutorial";
    d.version = {1, 0};
    d.settings = tutorial_settings_table().fields();
    d.components.push_back(component(
        "Tutorial",
        items<FieldDef>(field("id", text(32), empty_text()), field("step", integer(0, 6), whole(0)),
                        field("started", number(0, 1000000000), num(0))),
        true, std::nullopt));
    d.events.push_back(
        event("StepStarted", items<ParamDecl>(param("player", entity()), param("id", text(32)),
                                              param("step", integer(1, 7)))));
    d.events.push_back(
        event("StepDone", items<ParamDecl>(param("player", entity()), param("id", text(32)),
                                           param("step", integer(1, 7)))));
    d.events.push_back(
        event("Finished", items<ParamDecl>(param("player", entity()), param("id", text(32)))));
    d.events.push_back(
        event("Skipped", items<ParamDecl>(param("player", entity()), param("id", text(32)))));
    d.functions.push_back(
        function("start", items<ParamDecl>(param("player", entity()), given_param("id", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("advance", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("skip", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("current", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("step", items<ParamDecl>(param("player", entity())), integer(0, 7), {}));
    d.functions.push_back(
        function("done", items<ParamDecl>(param("player", entity()), given_param("id", text(32))),
                 boolean(), {}));
    d.systems.push_back(system("steps", 0));
    d.tables.push_back(table("tutorial", 32, items<FieldDef>(field("id", text(32), empty_text())),
                             check_tutorial_rows));
    d.tables.push_back(table(
        "tutorial_steps", 224,
        items<FieldDef>(
            field("tutorial", text(32), empty_text()), field("text", text(120), empty_text()),
            field("desktop", text(120), empty_text()), field("point", text(96), empty_text()),
            field("until", text(96), empty_text()), field("skip_after", number(0, 3600), num(0)))));
    // After the npcs' and abilities' checks, before the pets'.
    d.settings_steps.later_check = {check_tutorial_settings, false, 40};
    return d;
}

}  // namespace morva::blocks
