#include "morva/morva-blocks/blocks/lobby/lobby_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_lobby_block() {
    BlockDescriptor d;
    d.name = "lobby";
    d.version = {1, 1};
    d.needs = {"rounds"};
    d.settings = items<FieldDef>(
        enum_field("vote", one_of({"map", "mode", "both", "none"}), "map"),
        field("choices", integer(2, 4), whole(3)), field("vote_seconds", number(0, 120), num(15)),
        field("results_seconds", number(0, 60), num(8)),
        enum_field("rotation", one_of({"vote", "cycle", "random"}), "vote"),
        enum_field("balance", one_of({"off", "count", "score"}), "score"),
        field("lobby_folder", text(128), Value::string("lobby")),
        field("afk_seconds", number(0, 3600), num(120)),
        enum_field("join_mid_round", one_of({"auto", "play", "wait", "spectate"}), "auto"),
        field("lobby_seconds", number(0, 300), num(20)),
        field("start_seconds", number(0, 30), num(5)), field("ready", boolean(), yes()),
        field("auto", boolean(), yes()), field("ui", boolean(), yes()));
    d.tables.push_back(table(
        "maps", 16,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("folder", text(128), empty_text()),
                        field("icon", text(64), Value::string("map")),
                        field("modes", list_of(text(32), 8), empty_list()),
                        field("min_players", integer(1, 128), whole(1)),
                        field("max_players", integer(1, 128), whole(128)))));
    d.tables.push_back(table(
        "modes", 8,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(48), empty_text()),
                        field("description", text(160), empty_text()),
                        field("teams", list_of(text(32), 8), empty_list()))));
    return d;
}

}  // namespace morva::blocks
