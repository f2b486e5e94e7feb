#pragma once
// The chat block's context in a world: its settings, the `Muted` kind and its events' handles;
// built once per world when its blocks are set and never changed after.

#include "morva/morva-blocks/blocks/chat/chat_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

struct ChatContext {
    ChatSettings settings;
    world::KindIndex muted = 0;
    world::EventHandle message, system, mute_changed;
};

/// Builds the context of the world's chat block.
ChatContext resolve_chat_context(world::ContextResolver& r);

/// The world's chat context; null when the game does not use the block.
inline const ChatContext* chat_context(const world::World& world) {
    return world::block_context<ChatContext>(world);
}

/// The settings of the world's chat block (the defaults when the game does not use it).
const ChatSettings& chat_settings(const world::World& world);

}  // namespace morva::blocks
