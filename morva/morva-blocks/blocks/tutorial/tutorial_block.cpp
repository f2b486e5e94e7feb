#include "morva/morva-blocks/blocks/tutorial/tutorial_block.h"

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_settings.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TutorialSettings>& tutorial_settings_table() {
    using S = TutorialSettings;
    static const auto table = field_table<S>(field("auto", &S::auto_id, text(32)),
                                             field("skippable", &S::skippable, boolean()),
                                             field("dim", &S::dim, boolean()));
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
    d.components.push_back(component("Tutorial", TutorialRecord::table(), true));
    d.events.push_back(event("StepStarted", TutorialStepEvent::table()));
    d.events.back().known = KnownEvent::tutorial_step_started;
    d.events.push_back(event("StepDone", TutorialStepEvent::table()));
    d.events.back().known = KnownEvent::tutorial_step_done;
    d.events.push_back(event("Finished", TutorialEnded::table()));
    d.events.back().known = KnownEvent::tutorial_finished;
    d.events.push_back(event("Skipped", TutorialEnded::table()));
    d.events.back().known = KnownEvent::tutorial_skipped;
    d.functions.push_back(
        function("start", items<ParamDecl>(param("player", entity()), param("id", text(32))),
                 boolean(), {}));
    d.functions.push_back(
        function("advance", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("skip", items<ParamDecl>(param("player", entity())), boolean(), {}));
    d.functions.push_back(
        function("current", items<ParamDecl>(param("player", entity())), text(32), {}));
    d.functions.push_back(
        function("step", items<ParamDecl>(param("player", entity())), integer(0, 7), {}));
    d.functions.push_back(function(
        "done", items<ParamDecl>(param("player", entity()), param("id", text(32))), boolean(), {}));
    d.systems.push_back(system("steps", 0));
    d.tables.push_back(table("tutorial", 32, TutorialRow::table().fields(), check_tutorial_rows));
    d.tables.push_back(table("tutorial_steps", 224, TutorialStepRow::table().fields()));
    // After the npcs' and abilities' checks, before the pets'.
    d.settings_steps.later_check = {check_tutorial_settings, false, 40};
    return d;
}

}  // namespace morva::blocks
