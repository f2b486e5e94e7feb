#include "morva/morva-blocks/blocks/progression/progression_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_progression_block() {
    BlockDescriptor d;
    d.name = "progression";
    d.version = {1, 0};
    d.needs = {"save"};
    d.settings =
        items<FieldDef>(field("max_level", integer(1, 1000), whole(50)),
                        enum_field("curve", one_of({"linear", "quadratic", "table"}), "quadratic"),
                        field("base_xp", integer(1, 1000000), whole(100)),
                        field("table", list_of(integer(1, 1000000000), 1000), empty_list()),
                        field("stats", list_of(text(32), 8), empty_list()),
                        field("points_per_level", integer(0, 100), whole(1)),
                        field("unlocks", list_of(text(32), 64), empty_list()),
                        field("unlock_levels", list_of(integer(1, 1000), 64), empty_list()),
                        field("level_choice", boolean(), no()), field("ui", boolean(), yes()));
    d.tables.push_back(table(
        "perks", 64,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(64), empty_text()),
                        field("description", text(256), empty_text()),
                        field("icon", text(32), empty_text()))));
    return d;
}

}  // namespace morva::blocks
