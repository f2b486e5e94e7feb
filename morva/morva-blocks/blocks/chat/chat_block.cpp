#include "morva/morva-blocks/blocks/chat/chat_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockDescriptor declare_chat_block() {
    BlockDescriptor d;
    d.name = "chat";
    d.version = {1, 1};
    d.settings = items<FieldDef>(field("max_len", integer(1, 200), whole(120)),
                                 field("per_second", number(0.2, 5), num(1)),
                                 field("burst", integer(1, 10), whole(3)));
    d.components.push_back(component("Muted", {}, true, std::nullopt));
    d.events.push_back(
        event("Message", items<ParamDecl>(param("player", entity()), param("text", text(200)))));
    d.events.push_back(event("System", items<ParamDecl>(param("text", text(200)))));
    d.events.push_back(event(
        "MuteChanged", items<ParamDecl>(param("player", entity()), param("muted", boolean()))));
    d.functions.push_back(
        function("say", items<ParamDecl>(param("player", entity()), param("text", text(1024))),
                 boolean(), {}));
    d.functions.push_back(
        function("post", items<ParamDecl>(param("text", text(1024))), std::nullopt, {}));
    d.functions.push_back(
        function("mute", items<ParamDecl>(param("player", entity()), param("muted", boolean())),
                 std::nullopt, {}));
    return d;
}

}  // namespace morva::blocks
