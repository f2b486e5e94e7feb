#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_leaderboards_block() {
    BlockDescriptor d;
    d.name = "leaderboards";
    d.version = {1, 0};
    d.settings = items<FieldDef>(field("streak", boolean(), yes()),
                                 field("streak_rewards", list_of(integer(0, 1000000), 7),
                                       Value::list({whole(10), whole(20), whole(30), whole(50),
                                                    whole(75), whole(100), whole(200)})),
                                 field("streak_currency", text(16), Value::string("coins")),
                                 field("ui", boolean(), yes()));
    d.tables.push_back(table(
        "leaderboards", 8,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        enum_field("order", one_of({"asc", "desc"}), "desc"),
                        enum_field("format", one_of({"number", "time", "currency"}), "number"),
                        enum_field("keep", one_of({"best", "latest", "sum"}), "best"),
                        field("periods", list_of(one_of({"all", "daily", "weekly"}), 3),
                              Value::list({Value::enumeration(0)})))));
    d.tables.push_back(table(
        "achievements", 64,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("description", text(120), empty_text()),
                        field("icon", text(32), Value::string("star")),
                        field("hidden", boolean(), no()))));
    return d;
}

}  // namespace morva::blocks
