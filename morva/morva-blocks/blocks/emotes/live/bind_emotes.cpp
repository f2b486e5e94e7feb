// The emotes block's behaviour: playback and its calls, the "emotes" system, the chat, death
// and damage hook, the player-left hook and the game host's wheel replies.

#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_emotes(BlockBinder& b) {
    b.view("play", emotes_play_call);
    b.view("stop", emotes_stop_call);
    b.view("playing", emotes_playing_call);
    b.view("name", emotes_name_call);
    b.view("ui", emotes_ui_call);
    b.system("emotes", emotes_system);
    b.hook(Hook::events, emotes_on_events);
    b.hook(Hook::player_left, emotes_player_left);
    b.calls().emote_ui_reply = [](world::World& world, ScriptId player,
                                  const dravo::net::UiReply& reply) {
        (void)emote_ui_reply(world, player, reply);
    };
}

}  // namespace morva::blocks
