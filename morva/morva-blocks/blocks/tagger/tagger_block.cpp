#include "morva/morva-blocks/blocks/tagger/tagger_block.h"

#include "morva/morva-blocks/blocks/tagger/tagger_records.h"
#include "morva/morva-blocks/blocks/tagger/tagger_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<TaggerSettings>& tagger_settings_table() {
    using S = TaggerSettings;
    static const auto table = field_table<S>(
        field("range", &S::range, number(5, 100)), field("cooldown", &S::cooldown, number(0, 5)),
        field("from_team", &S::from_team, text(32)), field("to_team", &S::to_team, text(32)));
    return table;
}

BlockDescriptor declare_tagger_block() {
    BlockDescriptor d;
    d.name = "tagger";
    d.version = {1, 0};
    d.needs = {"teams"};
    d.settings = tagger_settings_table().fields();
    d.events.push_back(event("Tag", TagRecord::table()));
    d.events.back().known = KnownEvent::player_tagged;
    d.systems.push_back(system("tag", 0));
    return d;
}

}  // namespace morva::blocks
