// The emotes block's behaviour: playback and its calls, seats, the "emotes" system, the chat,
// death and damage hook, the player-left hook, the Emote action, the bots' emote list and the
// game host's wheel replies.

#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"
#include "morva/morva-blocks/blocks/emotes/live/emote_play.h"
#include "morva/morva-blocks/blocks/emotes/live/seats.h"
#include "morva/morva-blocks/blocks/emotes/reads/emotes_context.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

void bind_emotes(BlockBinder& b) {
    b.context<EmotesContext>(resolve_emotes_context);
    b.view("play", emotes_play_call);
    b.view("stop", emotes_stop_call);
    b.view("playing", emotes_playing_call);
    b.view("sit", emotes_sit_call);
    b.view("stand", emotes_stand_call);
    b.view("name", emotes_name_call);
    b.view("ui", emotes_ui_call);
    b.system("emotes", emotes_system);
    b.hook(Hook::events, emotes_on_events);
    b.hook(Hook::player_left, emotes_player_left);
    b.hook(Hook::add_actions,
           [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
               add_emote_action(world, actions);
           });
    b.bot_query<std::vector<std::pair<std::string, std::string>> (*)(
        const world::World&, ScriptId)>("emote_for_bot", emote_for_bot);
    b.hook(HostHook::ui_reply,
           UiReplyHook{claims_route(UiReplyRoute::Kind::EmoteWheel),
                       [](world::World& world, ScriptId player, const dravo::net::UiReply& reply) {
                           (void)emote_ui_reply(world, player, reply);
                       }});
}

}  // namespace morva::blocks
