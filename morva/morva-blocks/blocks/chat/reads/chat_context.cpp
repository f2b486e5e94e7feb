#include "morva/morva-blocks/blocks/chat/reads/chat_context.h"

namespace morva::blocks {

ChatContext resolve_chat_context(world::ContextResolver& r) {
    ChatContext c;
    c.settings = r.settings(ChatSettings::table());
    c.muted = r.component("Muted");
    c.message = r.event("Message");
    c.system = r.event("System");
    c.mute_changed = r.event("MuteChanged");
    return c;
}

const ChatSettings& chat_settings(const world::World& world) {
    static const ChatSettings defaults;
    const ChatContext* c = chat_context(world);
    return c ? c->settings : defaults;
}

}  // namespace morva::blocks
