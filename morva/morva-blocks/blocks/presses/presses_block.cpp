#include "morva/morva-blocks/blocks/presses/presses_block.h"

#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_presses_block() {
    BlockDescriptor d;
    d.name = "presses";
    d.version = {1, 0};
    d.components.push_back(
        component("PressClock",
                  items<FieldDef>(field("ids", list_of(text(16), 16), empty_list()),
                                  field("ready", list_of(number(0, 4294967296), 16), empty_list())),
                  true, std::nullopt));
    d.components.push_back(
        component("InteractMove",
                  items<FieldDef>(field("text", text(32), Value::string("Use")),
                                  field("cooldown", number(0, 600), num(0)),
                                  field("move", declared_move_type(), declared_move_default())),
                  true, std::nullopt));
    d.events.push_back(
        event("Pressed", items<ParamDecl>(param("player", entity()), param("id", text(16)))));
    d.events.push_back(
        event("Refused", items<ParamDecl>(param("player", entity()), param("id", text(16)),
                                          param("reason", text(16)))));
    d.systems.push_back(system("act", 0));
    return d;
}

}  // namespace morva::blocks
