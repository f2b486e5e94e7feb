#include "morva/morva-blocks/blocks/quests/quests_block.h"

#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/quests/quest_records.h"
#include "morva/morva-blocks/blocks/quests/quests_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<QuestsSettings>& QuestsSettings::table() {
    using S = QuestsSettings;
    static const auto table = field_table<S>(field("pay_rewards", &S::pay_rewards, boolean()),
                                             field("ui", &S::ui, boolean()));
    return table;
}

BlockDescriptor declare_quests_block() {
    BlockDescriptor d;
    d.name = "quests";
    d.version = {1, 2};
    d.needs = {"save"};
    d.settings = quests_settings_table().fields();
    d.components.push_back(component("QuestLog", QuestLogRecord::table(), true));

    auto player = [] { return param("player", entity()); };
    auto id = [] { return param("id", text(32)); };
    d.events.push_back(event("Started", QuestOf::table()));
    d.events.push_back(event("StepDone", QuestStepDone::table()));
    d.events.push_back(event("Completed", QuestOf::table()));
    d.events.push_back(event("Abandoned", QuestOf::table()));
    d.events.push_back(event("Changed", QuestsPlayer::table()));
    d.events.push_back(event("LogRequested", QuestsPlayer::table()));

    d.functions.push_back(function("start", items<ParamDecl>(player(), id()), boolean(), {}));
    d.functions.push_back(function("progress",
                                   items<ParamDecl>(player(), param("counter", text(32)),
                                                    param("n", integer(-1000000, 1000000))),
                                   integer(0, 256), {}));
    d.functions.push_back(function("complete", items<ParamDecl>(player(), id()), boolean(), {}));
    d.functions.push_back(function("abandon", items<ParamDecl>(player(), id()), boolean(), {}));
    d.functions.push_back(function("state", items<ParamDecl>(player(), id()), text(16), {}));
    d.functions.push_back(function("track", items<ParamDecl>(player(), id()), boolean(), {}));
    d.functions.push_back(function("openLog", items<ParamDecl>(player()), std::nullopt, {}));
    // 2,147,483,647 days of 86,400 seconds.
    d.functions.push_back(function("setClock",
                                   items<ParamDecl>(param("seconds", integer(0, 185542587100800))),
                                   std::nullopt, {}));
    d.functions.push_back(function("day", {}, integer(-2147483648LL, 2147483647), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.functions.push_back(function("rewards", items<ParamDecl>(id()), list_of(text(48), 18), {}));
    d.systems.push_back(system("sync_players", 0));
    d.tables.push_back(table("quests", 256, QuestRow::table().fields(), check_quest_row));
    d.tables.push_back(table("quest_steps", 1024, QuestStepRow::table().fields()));
    // The first of the later checks before the kits'.
    d.settings_steps.later_check = {check_quest_settings, false, 10};
    d.checks_own_arguments = true;
    d.clock_setter = "setClock";
    return d;
}

}  // namespace morva::blocks
