#include "morva/morva-blocks/blocks/quests/quests_block.h"

#include "morva/morva-blocks/blocks/quests/quest_defs.h"
#include "morva/morva-blocks/blocks/quests/quests_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<QuestsSettings>& quests_settings_table() {
    using S = QuestsSettings;
    static const auto table = field_table<S>(field("pay_rewards", &S::pay_rewards, boolean(), true),
                                             field("ui", &S::ui, boolean(), true));
    return table;
}

BlockDescriptor declare_quests_block() {
    BlockDescriptor d;
    d.name = "quests";
    d.version = {1, 2};
    d.needs = {"save"};
    d.settings = quests_settings_table().fields();
    d.components.push_back(component(
        "QuestLog",
        items<FieldDef>(
            field("active", list_of(text(32), 256), empty_list()),
            field("steps", list_of(integer(0, 1024), 256), empty_list()),
            field("counts", list_of(integer(0, 1000000), 256), empty_list()),
            field("done", list_of(text(32), 256), empty_list()),
            field("done_days", list_of(integer(-2147483648LL, 2147483647), 256), empty_list()),
            field("tracked", text(32), empty_text())),
        true, std::nullopt));

    auto player = [] { return param("player", entity()); };
    auto id = [] { return param("id", text(32)); };
    d.events.push_back(event("Started", items<ParamDecl>(player(), id())));
    d.events.push_back(
        event("StepDone", items<ParamDecl>(player(), id(), param("step", integer(1, 1024)))));
    d.events.push_back(event("Completed", items<ParamDecl>(player(), id())));
    d.events.push_back(event("Abandoned", items<ParamDecl>(player(), id())));
    d.events.push_back(event("Changed", items<ParamDecl>(player())));
    d.events.push_back(event("LogRequested", items<ParamDecl>(player())));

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
    d.tables.push_back(table(
        "quests", 256,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(64), empty_text()),
                        field("description", text(256), empty_text()),
                        field("requires", list_of(text(32), 16), empty_list()),
                        enum_field("repeat", one_of({"never", "daily", "always"}), "never"),
                        field("auto_start", boolean(), yes()),
                        field("xp", integer(0, 1000000), whole(0)),
                        field("currency", integer(0, 1000000000), whole(0)),
                        field("items", list_of(text(40), 16), empty_list())),
        check_quest_row));
    d.tables.push_back(table("quest_steps", 1024,
                             items<FieldDef>(field("quest", text(32), empty_text()),
                                             field("text", text(120), empty_text()),
                                             field("counter", text(32), empty_text()),
                                             field("goal", integer(1, 1000000), whole(1)),
                                             field("target", text(64), empty_text()))));
    return d;
}

}  // namespace morva::blocks
