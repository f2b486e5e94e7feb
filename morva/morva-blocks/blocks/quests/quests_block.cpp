#include "morva/morva-blocks/blocks/quests/quests_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_quests_block() {
    BlockDescriptor d;
    d.name = "quests";
    d.version = {1, 2};
    d.needs = {"save"};
    d.settings =
        items<FieldDef>(field("pay_rewards", boolean(), yes()), field("ui", boolean(), yes()));
    d.tables.push_back(table(
        "quests", 256,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(64), empty_text()),
                        field("description", text(256), empty_text()),
                        field("requires", list_of(text(32), 16), empty_list()),
                        enum_field("repeat", one_of({"never", "daily", "always"}), "never"),
                        field("auto_start", boolean(), yes()),
                        field("xp", integer(0, 1000000), whole(0)),
                        field("currency", integer(0, 1000000000), whole(0)),
                        field("items", list_of(text(40), 16), empty_list()))));
    d.tables.push_back(table("quest_steps", 1024,
                             items<FieldDef>(field("quest", text(32), empty_text()),
                                             field("text", text(120), empty_text()),
                                             field("counter", text(32), empty_text()),
                                             field("goal", integer(1, 1000000), whole(1)),
                                             field("target", text(64), empty_text()))));
    return d;
}

}  // namespace morva::blocks
