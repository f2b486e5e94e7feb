/*
 * Takes what the transports report and routes it into the room: a new connection gets a session, a
 * closed one loses it, and a client message passes the session's checks before it reaches the
 * handler of its kind. Messages of unknown connections are dropped, a spectator can do no more
 * than acknowledge ticks, and a player's message from a session that has not joined closes the
 * connection. Studio requests take a longer path, because the room serves some kinds itself and
 * passes the others to the studio session.
 */
#include "dravo/dravo-server/room/messages.h"

#include <fmt/format.h>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/drafts/checkpoint_impact.h"
#include "dravo/dravo-server/drafts/checkpoints.h"
#include "dravo/dravo-server/drafts/connect_ai.h"
#include "dravo/dravo-server/drafts/drafts.h"
#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/mcp_thread/agent_chat.h"
#include "dravo/dravo-server/mcp_thread/agent_events.h"
#include "dravo/dravo-server/room/chat.h"
#include "dravo/dravo-server/room/join.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-studio/session/requests/requests.h"
#include "morva/morva-world/input/input_wire.h"

namespace dravo::server {
namespace {

using net::ClientMessage;

// An acknowledgement is taken only of a tick the session was sent.
void take_ack(morva::world::ReplicaSessionTicks& ticks, std::optional<std::uint32_t> ack) {
    if (ack) morva::world::acknowledge_tick(ticks, *ack);
}

// A message that needs a joined player from a session without one: the connection is closed
// as a protocol error, without a kick message.
void protocol_error(Room& room, net::ConnId conn) {
    // The session leaves the room's map first, so the close and the removal below work on a local
    // value and need no pointer into the map.
    std::optional<Session> session = take_session(room, conn);
    TOVLEN_ASSERT(session.has_value(), "a protocol error is met only on a message of a session");
    if (!session) return;
    net::close_session(session->handle, "protocol error");
    // This moves the session away, so the close above, which reads its handle, has to come first.
    remove_session(room, conn, std::move(*session));
}

void handle_input(Room& room, SessionPlayer& player, ClientMessage::Input input) {
    const std::uint32_t tick = room.host.world.tick;
    take_ack(player.replica, input.ack);
    // An input equal to the last one counts as activity only when it carries an action, so a
    // client that keeps resending an idle state does not refresh `last_active`. The comparison has
    // to come before `last_input` is overwritten, or no change would be seen.
    if (input.state != player.last_input || input.state.action) player.last_active = tick;
    player.last_input = input.state;
    // The game call comes last because it may erase sessions, and `player` points into one.
    game::set_player_input(room.host, player.player_id,
                           morva::world::control_input_from_wire(input.state));
}

void handle_remote(Room& room, net::ConnId conn, ClientMessage::Remote remote) {
    const SessionPlayer& player = *room.sessions.at(conn).player;
    // Copied out because `handle_chat_say` below may erase the session, while the id is still
    // needed for the queued event at the end.
    const std::uint32_t player_id = player.player_id;
    // A purchase request is consumed here on every path and does not reach the scripts as a remote
    // event. It does nothing on a hosted server, without a string as its first argument, or when
    // no purchase hook is installed; the feed line is printed when the hook confirms.
    if (remote.name == "CommerceBuy") {
        if (remote.args.empty() || room.hosted) return;
        const auto* product = remote.args.front().as_str();
        if (product == nullptr) return;
        const auto& confirm = room.host.hooks.commerce.confirm_purchase;
        if (confirm && confirm(room.host.world, player.entity, *product)) {
            game::feed_print(
                room.feed, room.host.world.tick,
                fmt::format("dev store: granted {} to player entity {}", *product, player.entity));
        }
        return;
    }
    // A chat line that `handle_chat_say` does not take, or a "ChatSay" whose first argument is
    // missing or not a string, falls through and is queued for the scripts like other remote
    // events.
    if (remote.name == "ChatSay" && !remote.args.empty()) {
        if (const auto* text = remote.args.front().as_str()) {
            if (handle_chat_say(room, conn, *text)) return;
        }
    }
    game::queue_remote_event(room.host, player_id, std::move(remote.name), std::move(remote.args));
}

void answer_studio(Room& room, net::ConnId conn, net::StudioAnswer answer) {
    send_to_session(room, conn, net::ServerMessage{net::ServerMessage::Studio{std::move(answer)}},
                    true);
}

// The kinds the room serves itself for an editor. The battle kind has no handler on this
// server: it gets the studio's fixed refusal.
bool room_handles(Room& room, net::ConnId conn, const net::StudioRequest& request) {
    namespace req = net::studio_request;
    // The result says whether a handler took the kind, not whether its work succeeded.
    if (const auto* publish = std::get_if<req::Publish>(&request)) {
        start_publish(room, conn, publish->notes);
    } else if (const auto* revert = std::get_if<req::Revert>(&request)) {
        start_revert(room, conn, revert->checkpoint);
    } else if (std::holds_alternative<req::ConnectAi>(request)) {
        // The last argument tells the two AI requests apart: false connects, true disconnects.
        request_connect_ai(room, conn, false);
    } else if (std::holds_alternative<req::DisconnectAi>(request)) {
        request_connect_ai(room, conn, true);
    } else if (std::holds_alternative<req::PublishImpact>(request)) {
        request_publish_impact(room, conn);
    } else if (std::holds_alternative<req::RefreshImages>(request)) {
        refresh_draft_images(room);
    } else if (const auto* rename = std::get_if<req::RenameImage>(&request)) {
        rename_image(room, conn, rename->path, rename->name);
    } else if (const auto* remove = std::get_if<req::RemoveImage>(&request)) {
        remove_image(room, conn, remove->path);
    } else {
        // Of the kinds that `is_room_kind` lets through, `TestBattle` is the one that ends here.
        return false;
    }
    return true;
}

// Has to list each kind that `room_handles` serves: one missing here would go to the studio
// session although the room has a handler for it. `TestBattle` is listed without a handler so that
// an editor's request for it gets the fixed refusal.
bool is_room_kind(const net::StudioRequest& request) {
    namespace req = net::studio_request;
    return std::holds_alternative<req::Publish>(request) ||
           std::holds_alternative<req::Revert>(request) ||
           std::holds_alternative<req::ConnectAi>(request) ||
           std::holds_alternative<req::DisconnectAi>(request) ||
           std::holds_alternative<req::RefreshImages>(request) ||
           std::holds_alternative<req::RenameImage>(request) ||
           std::holds_alternative<req::RemoveImage>(request) ||
           std::holds_alternative<req::PublishImpact>(request) ||
           std::holds_alternative<req::TestBattle>(request);
}

// Sorts a request by who must serve it, and the first case that matches ends the call: agent
// requests, then a server without a studio, then an editor's question for script errors, then the
// kinds the room serves for editors. What is left goes to the studio session under the sender's
// connection.
void handle_studio(Room& room, net::ConnId conn, const net::StudioRequest& request) {
    namespace req = net::studio_request;
    namespace ans = net::studio_answer;
    const bool asks_errors = std::holds_alternative<req::ScriptErrors>(request);
    if (const auto* agent_request = std::get_if<req::Agent>(&request)) {
        // A held request is not handled now. This runs before the studio test, so an agent request
        // on a server without a studio does not get the refusal below.
        if (!hold_agent_request(room, conn, agent_request->json)) {
            handle_agent_request(room, conn, agent_request->json);
        }
        return;
    }
    if (!room.studio) {
        if (asks_errors && !room.hosted) {
            answer_studio(room, conn,
                          ans::ScriptErrors{live_script_error_texts(room.live_script_errors)});
        } else if (asks_errors) {
            // On a hosted server the game's script errors are for the studio's editors only.
            answer_studio(room, conn, ans::Denied{"not the editor"});
        } else {
            answer_studio(room, conn, ans::Denied{"this server has no studio"});
        }
        return;
    }
    StudioSession& session = *room.studio;
    // This is the sender's standing before the request runs, so a request that is answered with
    // `Granted` still takes the path to the studio session below.
    const bool editor = studio::is_editor(session, conn);
    if (asks_errors && editor) {
        answer_studio(room, conn,
                      ans::ScriptErrors{live_script_error_texts(room.live_script_errors)});
        return;
    }
    // A room kind from a session that is not an editor skips this block, and the studio session
    // answers it.
    if (editor && is_room_kind(request)) {
        if (room_handles(room, conn, request)) return;
        // No handler here: the studio's own refusal, as for a trusted caller.
        const StudioUpdate refusal = studio::handle_studio_request(
            session, std::nullopt, request, room.host.world, room.clocks.monotonic());
        // The answer is the one part of this update that is used; `finish_studio_update` does not
        // run for a refusal.
        answer_studio(room, conn, refusal.answer);
        return;
    }
    const StudioUpdate update = studio::handle_studio_request(
        session, conn, request, room.host.world, room.clocks.monotonic());
    answer_studio(room, conn, update.answer);
    // A session that was just granted editing is brought up to date after its answer: the
    // checkpoint rows, the script errors so far and the agent's welcome.
    if (std::holds_alternative<ans::Granted>(update.answer)) {
        send_checkpoint_rows(room, conn);
        answer_studio(room, conn,
                      ans::ScriptErrors{live_script_error_texts(room.live_script_errors)});
        send_agent_welcome(room, conn);
    }
    if (std::holds_alternative<ans::Applied>(update.answer)) note_agent_folder_edited(room);
    // The answer to the last attempt is sent before the kick, and the return keeps the rest of the
    // update from running for a kicked session.
    if (studio::too_many_wrong_tokens(session, conn)) {
        kick_session(room, conn, "wrong studio token");
        return;
    }
    finish_studio_update(room, update, conn, std::holds_alternative<req::Reset>(request));
}

void handle_message(Room& room, net::ConnId conn, ClientMessage msg) {
    auto found = room.sessions.find(conn);
    // The session may already be gone, for example after a kick, while a message of its connection
    // is still waiting.
    if (found == room.sessions.end()) return;
    Session& session = found->second;
    // A spectator's input is read for its acknowledgement alone. Its control state and the other
    // kinds, a join or a studio request included, are dropped.
    if (session.spectator) {
        if (auto* input = std::get_if<ClientMessage::Input>(&msg.kind)) {
            take_ack(session.spectator_replica, input->ack);
        }
        return;
    }
    // These are the kinds whose handling below dereferences `session.player` without a test. A new
    // kind that needs the player has to be added here, or it would read an empty optional.
    const bool needs_player = std::holds_alternative<ClientMessage::Input>(msg.kind) ||
                              std::holds_alternative<ClientMessage::Remote>(msg.kind) ||
                              std::holds_alternative<ClientMessage::Keys>(msg.kind) ||
                              std::holds_alternative<ClientMessage::UiReply>(msg.kind);
    if (needs_player && !session.player) {
        protocol_error(room, conn);
        // The call above took the session out of the map, so `session` dangles from here on.
        return;
    }
    // Each branch makes one call and reads `session` no later than for that call's arguments,
    // because the call may erase the session.
    std::visit(
        [&](auto&& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, ClientMessage::Join>) {
                join(room, conn, kind);
            } else if constexpr (std::is_same_v<Kind, ClientMessage::Input>) {
                handle_input(room, *session.player, std::move(kind));
            } else if constexpr (std::is_same_v<Kind, ClientMessage::Remote>) {
                handle_remote(room, conn, std::move(kind));
            } else if constexpr (std::is_same_v<Kind, ClientMessage::Studio>) {
                handle_studio(room, conn, kind.request);
            } else if constexpr (std::is_same_v<Kind, ClientMessage::Voice>) {
                relay_voice(room, conn, kind);
            } else if constexpr (std::is_same_v<Kind, ClientMessage::Keys>) {
                game::set_player_key_names(room.host, session.player->player_id,
                                           std::move(kind.names));
            } else {
                // This last branch tests no type, so a new message kind without a `reply` member
                // fails to compile here instead of being dropped silently.
                game::handle_ui_reply(room.host, session.player->player_id, std::move(kind.reply));
            }
        },
        std::move(msg.kind));
}

}  // namespace

void handle_client_message(Room& room, net::NetEvent event) {
    if (auto* connected = std::get_if<net::NetEvent::Connected>(&event.kind)) {
        open_session(room, std::move(*connected));
    } else if (auto* closed = std::get_if<net::NetEvent::Closed>(&event.kind)) {
        // Comes before the session test, so the traffic entry goes even when the session was taken
        // earlier.
        room.bytes_sent.erase(closed->conn);
        std::optional<Session> session = take_session(room, closed->conn);
        // A connection that the room closed itself, as in `protocol_error`, has lost its session
        // already; its closing event ends here, and the removal does not run twice.
        if (!session) return;
        remove_session(room, closed->conn, std::move(*session));
    } else {
        auto& message = std::get<net::NetEvent::Message>(event.kind);
        handle_message(room, message.conn, std::move(message.msg));
    }
}

}  // namespace dravo::server
