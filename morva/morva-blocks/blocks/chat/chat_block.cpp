#include "morva/morva-blocks/blocks/chat/chat_block.h"

#include "morva/morva-blocks/blocks/chat/chat_records.h"
#include "morva/morva-blocks/blocks/chat/chat_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<ChatSettings>& ChatSettings::table() {
    using S = ChatSettings;
    static const auto table = field_table<S>(field("max_len", &S::max_len, integer(1, 200)),
                                             field("per_second", &S::per_second, number(0.2, 5)),
                                             field("burst", &S::burst, integer(1, 10)));
    return table;
}

BlockDescriptor declare_chat_block() {
    BlockDescriptor d;
    d.name = "chat";
    d.version = {1, 1};
    d.settings = chat_settings_table().fields();
    d.components.push_back(component("Muted", MutedRecord::table(), true));
    d.events.push_back(event("Message", ChatMessage::table()));
    d.events.back().known = KnownEvent::chat_message;
    d.events.push_back(event("System", ChatSystemLine::table()));
    d.events.back().known = KnownEvent::chat_system;
    d.events.push_back(event("MuteChanged", ChatMuteChanged::table()));
    // A script's table for a player or a line is refused by the call, unread: the natives
    // would only find it to be of another kind.
    const ParamDecl player = refusing_tables(param("player", entity()));
    const ParamDecl line = refusing_tables(cut_param("text", text(1024)));
    d.functions.push_back(function("say", items<ParamDecl>(player, line), boolean(), {}));
    d.functions.push_back(function("post", items<ParamDecl>(line), std::nullopt, {}));
    d.functions.push_back(
        function("mute", items<ParamDecl>(player, param("muted", boolean())), std::nullopt, {}));
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
