#include "morva/morva-blocks/blocks/tagger/tagger_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_tagger_block() {
    BlockDescriptor d;
    d.name = "tagger";
    d.version = {1, 0};
    d.needs = {"teams"};
    d.settings = items<FieldDef>(field("range", number(5, 100), num(50)),
                                 field("cooldown", number(0, 5), num(0.5)),
                                 field("from_team", text(32), Value::string("seekers")),
                                 field("to_team", text(32), Value::string("hiders")));
    d.events.push_back(
        event("Tag", items<ParamDecl>(param("tagger", entity()), param("target", entity()))));
    d.systems.push_back(system("tag", 0));
    return d;
}

}  // namespace morva::blocks
