/*
 * Runs the talking host behind one of the fill bots. room.persona_player tells which player is the
 * persona at the moment, while room.zib holds the host bot's state and outlasts that player. After
 * each game step the host bot observes the tick's events and chat lines and may return one line,
 * which goes to the feed, the chat history and the joined sessions.
 */
#include "dravo/dravo-server/tick/host_persona.h"

#include <algorithm>

#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/room/chat.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-zib/bot_events.h"
#include "morva/morva-zib/deck.h"

namespace dravo::server {

namespace {

// The bot's own stream, from the room's seed and the fill bot's number.
std::uint64_t persona_seed(std::uint64_t room_seed, std::uint32_t n) {
    // The number fills both halves of the word before the room seed is mixed in: room seed 1 and n
    // = 2 give 0x0000000200000003. It is widened first, since shifting a 32-bit value by 32 is
    // undefined.
    std::uint64_t state = room_seed ^ (std::uint64_t{n} << 32 | n);
    return morva::zib::split_mix64(state);
}

// Sessions without a player or a display name are left out, and so are joined players who are
// spectating in the world.
std::vector<std::string> joined_names(const Room& room) {
    std::vector<std::string> names;
    for (const auto& [conn, session] : room.sessions) {
        if (!session.player || !session.player->display_name) continue;
        if (morva::world::is_spectator(room.host.world, session.player->entity)) continue;
        names.push_back(*session.player->display_name);
    }
    return names;
}

// The scripts' broadcast `ChatLine`s of the tick whose first two values are texts.
void add_chat_events(const game::TickOutput& out, std::vector<morva::zib::HostBotEvent>& events) {
    for (const script::ScriptOutput& output : out.outbox) {
        const auto* to_all = std::get_if<script::RemoteToAll>(&output);
        // Lines sent to a single player are passed over, so the host bot does not hear them
        // through this path.
        if (to_all == nullptr || to_all->message.event != "ChatLine") continue;
        const auto& args = to_all->message.args;
        if (args.size() < 2 || !args[0].as_str() || !args[1].as_str()) continue;
        events.emplace_back(morva::zib::bot_event::Chat{*args[0].as_str(), *args[1].as_str()});
    }
}

// The feed gets the bare line; the history and the toast get it with the bot's display name in
// front.
void say(Room& room, const std::string& line) {
    game::feed_print(room.feed, room.host.world.tick, "zib said: " + line);
    const std::string shown = morva::zib::bot_display_name() + ": " + line;
    push_chat_history(room, shown);
    const net::ServerMessage message{
        net::ServerMessage::Ui{net::UiMessageDto{net::ui::kind::Toast{shown, "chat"}}}};
    for (const net::ConnId conn : list_joined_sessions(room)) {
        send_to_session(room, conn, message, true);
    }
}

}  // namespace

bool persona_joins_next(const Room& room) {
    return morva::zib::game_uses_chat(room.host_bot, room.persona_player.has_value(),
                                      room.host.world);
}

void persona_joined(Room& room, std::uint32_t n, std::uint32_t player_id, std::uint32_t now) {
    // The host bot is made once, so its seed comes from the first persona's number. A later
    // persona bot activates the same one again with the current names.
    if (!room.zib) room.zib = morva::zib::host_bot_new(persona_seed(room.seed, n));
    morva::zib::activate(*room.zib, joined_names(room), now, room.host.world.tick_hz);
    room.persona_player = player_id;
}

void check_persona_present(Room& room) {
    if (!room.persona_player) return;
    // Presence is judged by the player id still being in fill_bots, not by asking the game world.
    const bool present = std::any_of(room.fill_bots.begin(), room.fill_bots.end(),
                                     [&](const FillBot& b) { return b.player_id == *room.persona_player; });
    if (!present) room.persona_player.reset();
}

void host_persona_step(Room& room, const game::TickOutput& out) {
    check_persona_present(room);
    if (!room.persona_player || !room.zib) return;
    const morva::world::World& world = room.host.world;
    auto events = morva::zib::collect_bot_events(world, out.events);
    add_chat_events(out, events);
    // Everything from the tick is observed before a line is asked for, so the line can take this
    // tick's events into account.
    for (const auto& event : events) morva::zib::observe(*room.zib, event, world.tick, world.tick_hz);
    if (auto line = morva::zib::next_line(*room.zib, world.tick, world.tick_hz)) say(room, *line);
}

// This depends on room.zib alone, so the name is forgotten even while no persona is present.
void forget_host_player(Room& room, std::string_view name) {
    if (room.zib) morva::zib::forget_player(*room.zib, name);
}

}  // namespace dravo::server
