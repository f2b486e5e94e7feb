/*
 * Turns a connection's `Join` into a player or a local spectator, and takes an ended session's
 * player out of the game. For a player the older connection is displaced and a profile made, bots
 * are evicted, and only then are the count and held seat taken that `admission_decision` judges;
 * `admit_player` then changes the world first and fills the session's player part afterwards.
 * Kicks and sends may erase sessions from `room.sessions`, so a session is looked up again after
 * them. A session with neither a player nor a spectator part has not joined yet.
 */
#include "dravo/dravo-server/room/join.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/commerce/commerce_link.h"
#include "dravo/dravo-server/lines/hosted_players.h"
#include "dravo/dravo-server/room/fill_bots.h"
#include "dravo/dravo-server/room/give_avatar.h"
#include "dravo/dravo-server/room/leave.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/tick/host_persona.h"
#include "morva/morva-moderation/fill_seats.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::server {
namespace {

std::string masked(const Room& room, std::string_view text) {
    return morva::moderation::mask_hits(room.word_filter, true, text);
}

// The default name is filled in before the masking, so whichever text is used has passed the word
// filter.
std::string shown_name(const Room& room, std::string_view text) {
    return masked(room, morva::world::display_name_or_default(text));
}

void print_line(Room& room, const std::string& line) {
    game::feed_print(room.feed, room.host.world.tick, line);
}

// Carries the digest and length of the bundle, so it has to go out before the chunks that
// `send_bundle` cuts. A spectator gets it with 0 for both player and entity.
net::ServerMessage welcome(const Room& room, std::uint32_t player, std::uint32_t entity) {
    net::ServerMessage::Welcome message;
    message.player = player;
    message.entity = entity;
    message.tick_hz = room.host.world.tick_hz;
    message.bundle_digest = room.host.bundle_digest;
    message.bundle_len = static_cast<std::uint32_t>(room.host.bundle.size());
    message.kinds = game::component_schemas(room.host);
    return net::ServerMessage{std::move(message)};
}

// The first joined session (ascending) that `matches`, kicked as displaced.
template <class Pred>
void displace_first(Room& room, Pred matches) {
    // The joining connection has no player part yet, so it can't match itself. The walk ends with
    // the first kick because the kick may change the map being walked.
    for (auto& [conn, session] : room.sessions) {
        if (session.player && matches(*session.player)) {
            kick_session(room, conn, "replaced by a new connection");
            return;
        }
    }
}

void join_as_spectator(Room& room, net::ConnId conn, const std::string& shown,
                       const std::optional<net::Digest>& client_digest) {
    // The older connections are gathered first and kicked afterwards, since a kick inside the loop
    // could erase entries under the iterator. The joining session is looked up only after the
    // kicks.
    std::vector<net::ConnId> older;
    for (const auto& [key, session] : room.sessions) {
        if (key != conn && session.spectator == shown) older.push_back(key);
    }
    for (const net::ConnId key : older) kick_session(room, key, "replaced by a new connection");
    const HeldSession session(room, conn);
    if (!session) return;
    session->spectator = shown;
    session->spectator_replica = {};
    send_to_session(room, conn, welcome(room, 0, 0), true);
    // An absent client digest is unequal to the room's, so a client that names no bundle gets the
    // whole of it.
    if (client_digest != room.host.bundle_digest) send_bundle(room, conn);
    print_line(room, fmt::format("spectator {} is watching (connection {})", shown, conn));
}

// The shown name of a ticket's player: its display name, else with the handle, else numbered.
std::string ticket_name(const Room& room, const TicketClaims& ticket) {
    // Each candidate goes through the default and the masking before the check, because two
    // different texts can become the same once masked. For a taken name "Ann" with handle "ann1"
    // the next tries are "Ann (ann1)", "2 Ann (ann1)" and "3 Ann (ann1)", if the filter leaves
    // them alone.
    std::string candidate = shown_name(room, ticket.shown_name);
    if (!name_in_use(room, candidate)) return candidate;
    const std::string both = ticket.shown_name + " (" + ticket.handle + ")";
    candidate = shown_name(room, both);
    // Every joined player holds one name, so one of the first few numbers is free unless the
    // name check turns them all into the same text.
    const std::size_t tries = room.sessions.size() + 2;
    // With 3 sessions `tries` is 5 and `n` runs from 2 to 6. The bound ends the search when
    // masking gives the same taken text each time; the last candidate is then returned as it is.
    for (std::size_t n = 2; n < tries + 2 && name_in_use(room, candidate); ++n) {
        candidate = shown_name(room, fmt::format("{} {}", n, both));
    }
    return candidate;
}

// The look a ticket signs: its four accessory texts (hat, face, back, feet) and its nine look
// bytes in order: build, bottom, top, eyes, hair, body, shirt, pants, hair colour (the default
// look's bytes are 0, 0, 0, 0, 2, 7, 2, 15, 7).
morva::avatar::AvatarLook ticket_look(const morva::moderation::TicketLook& t) {
    morva::avatar::AvatarLook look;
    look.hat = t.look_text1;
    look.face = t.look_text2;
    look.back = t.look_text3;
    look.feet = t.look_text4;
    look.build = t.bytes[0];
    look.bottom = t.bytes[1];
    look.top = t.bytes[2];
    look.eyes = t.bytes[3];
    look.hair = t.bytes[4];
    look.body = t.bytes[5];
    look.shirt = t.bytes[6];
    look.pants = t.bytes[7];
    look.hair_color = t.bytes[8];
    return look;
}

JoinProfile ticket_profile(const TicketClaims& ticket, std::string name) {
    JoinProfile profile;
    profile.account = ticket.account_id;
    profile.user_id = ticket.user_id;
    profile.extra_value = ticket.extra_value;
    profile.name = std::move(name);
    profile.friends = ticket.friends;
    profile.handle = ticket.handle;
    // Going through a set drops account ids that the ticket lists twice.
    profile.blocked = std::set<std::int64_t>(ticket.blocked.begin(), ticket.blocked.end());
    // Only the exact text "adult" lifts the restriction. A guest is therefore restricted too, and
    // a band that is neither text gives a restricted player who is no guest.
    profile.restricted = ticket.age_band != "adult";
    profile.guest = ticket.age_band == "guest";
    profile.role = static_cast<Role>(ticket.role);
    profile.avatar_byte = ticket.avatar_byte;
    profile.outfit = ticket_look(ticket.look);
    return profile;
}

// The hosted checks in order; the profile, or none after the kick.
std::optional<JoinProfile> hosted_profile(Room& room, net::ConnId conn,
                                          const net::ClientMessage::Join& message) {
    if (!message.ticket) {
        kick_session(room, conn, "a ticket is needed to join");
        return std::nullopt;
    }
    const std::int64_t now = room_wall_secs(room);
    const HostedState& hosted = *room.hosted;
    // A hosted room without a decoder treats every ticket as malformed, so nobody joins it
    // unchecked.
    auto ticket = hosted.decode_ticket ? hosted.decode_ticket(*message.ticket)
                                       : std::unexpected(TicketError::Malformed);
    if (!ticket) {
        kick_session(room, conn,
                     ticket.error() == TicketError::NotSigned ? "ticket not signed by the platform"
                                                              : "malformed ticket");
        return std::nullopt;
    }
    if (ticket->server_id != hosted.server_id) {
        kick_session(room, conn, "ticket is for another server");
        return std::nullopt;
    }
    // The second of expiry itself is already too late: a ticket with `expires` 1000 passes at 999
    // and is refused at 1000.
    if (now >= ticket->expires) {
        kick_session(room, conn, "ticket expired");
        return std::nullopt;
    }
    if (room.banned_accounts.contains(ticket->account_id)) {
        kick_session(room, conn, "banned from this game");
        return std::nullopt;
    }
    // Displacing comes after all the checks, so a refused ticket can't push out the account's
    // present connection. It comes before the name is chosen, so the player's own older session is
    // dealt with by the time `name_in_use` is asked.
    displace_first(room, [&](const SessionPlayer& p) { return p.account() == ticket->account_id; });
    return ticket_profile(*ticket, ticket_name(room, *ticket));
}

// With nowhere to keep saves the player starts as a new one at once; nothing when the store
// still holds the player's save (a held seat taken again); otherwise the room records the
// player's save identity, marks the save pending and asks the save writer for it; the room tick
// takes the answer.
void start_save(Room& room, std::uint32_t player_id, std::uint32_t entity,
                const JoinProfile& profile) {
    morva::blocks::SaveService& save = room.host.hooks.save;
    morva::world::World& world = room.host.world;
    if (!room.saves) {
        if (save.load_as_new_player) save.load_as_new_player(world, player_id);
        return;
    }
    // A snapshot means the world still has this player's save values. Loading again would put an
    // older stored save over them.
    if (save.snapshot_player && save.snapshot_player(world, entity)) return;
    game::SaveKey key;
    if (profile.account) key.account = static_cast<std::uint64_t>(*profile.account);
    key.name = profile.name;
    game::RoomSaves& saves = *room.saves;
    // The identity and the pending mark are set before the request is queued, so both are in place
    // whenever the answer comes.
    saves.player_keys[player_id] = key;
    if (save.set_pending) save.set_pending(world, player_id, true);
    // The callback captures its own copy of `fetched` and no reference to the room or the player.
    // It only appends the result, and the world is not touched from here.
    saves.queue.load_player(key, player_id, [fetched = saves.fetched](game::LoadedSave loaded) {
        fetched->push_back(std::move(loaded));
    });
}

// The ticket's numbers and the friend list on the player record: the first number for everyone
// but a fill bot, the friends and the second number for account holders only.
void fill_player_record(Room& room, std::uint32_t player_id, const JoinProfile& profile) {
    auto* record = morva::world::player_record(room.host.world, player_id);
    if (record == nullptr || record->bot) return;
    record->user_id = profile.user_id;
    if (!profile.account) return;
    // The record may already hold friends from an earlier join on a held seat; clearing first
    // makes the ticket's list replace them instead of adding to them. `extra_value` differs: a
    // ticket without one leaves the old value standing.
    record->friends.clear();
    for (const std::int64_t friend_id : profile.friends) {
        record->friends.push_back(static_cast<std::uint64_t>(friend_id));
    }
    if (profile.extra_value) record->extra_value = profile.extra_value;
}

// The hosted services' part of a join: the account's passes, and the player as a trader.
void start_hosted_steps(Room& room, std::uint32_t entity, const JoinProfile& profile) {
    // Passes are asked for only with an account, a commerce link and a runtime to run the task on.
    // The request runs as a separate task, and its result is sent through the `passes` channel.
    if (profile.account && room.services.commerce && room.services.runtime != nullptr) {
        const CommerceLink& link = *room.services.commerce;
        spawn_service_task(*room.services.runtime,
                           fetch_passes(link.client, link.game, link.passes.sender(),
                                        *profile.account, entity, room.services.request_limit));
    }
    morva::blocks::TradingService& trading = room.host.hooks.trading;
    if (room.hosted && room.trading && trading.register_trader) {
        trading.register_trader(room.host.world, entity, profile.account, profile.friends);
    }
}

// Has to run before `join` counts the players, so that the seats of evicted bots are free in that
// count.
void make_room_for(Room& room) {
    const auto bots = count_fill_bots(room);
    const auto players = static_cast<std::uint32_t>(game::joined_player_count(room.host));
    // The limit that admits is the effective one, so a bot never keeps a seat a person is
    // refused.
    const auto evict =
        morva::moderation::bots_to_evict(players, bots.playing, bots.spectating,
                                         effective_limit(room.host.package.manifest.max_players));
    remove_fill_bots(room, evict.playing, evict.spectating);
}

}  // namespace

// For example 0 gives 1, 50 stays 50 and 500 gives 128.
std::uint32_t effective_limit(std::uint32_t max_players) {
    return max_players == 0 ? 1 : std::min<std::uint32_t>(max_players, 128);
}

Admission admission_decision(std::uint16_t client_version, std::uint16_t server_version,
                             std::uint32_t players, std::uint32_t max_players, bool held) {
    // The version is compared before the held seat, so a client of another version is refused even
    // when a seat is kept for it. With a limit of 10 and 10 players a newcomer gets `Full`, while
    // the owner of a held seat is admitted.
    if (client_version != server_version) return Admission::VersionMismatch;
    if (held) return Admission::Admit;
    return players >= effective_limit(max_players) ? Admission::Full : Admission::Admit;
}

void join(Room& room, net::ConnId conn, const net::ClientMessage::Join& message) {
    const HeldSession session(room, conn);
    if (!session || session->player || session->spectator) return;
    const std::string shown = morva::world::display_name_or_default(message.name);
    // The spectator names are compared with the unmasked name. When one of the four conditions
    // fails, the connection isn't refused here but goes on as an ordinary player join.
    if (room.spectator_names.contains(shown) && !room.hosted &&
        message.version == protocol_version && session->loopback) {
        join_as_spectator(room, conn, shown, message.bundle_digest);
        return;
    }
    const std::string local_name = masked(room, shown);
    std::optional<JoinProfile> profile;
    // A client of another version gets no profile, so nobody is displaced and no bot evicted for a
    // join that is about to be refused.
    if (message.version == protocol_version) {
        if (room.hosted) {
            profile = hosted_profile(room, conn, message);
            if (!profile) return;
        } else {
            // Sessions keep the masked name, so the masked form is the one to compare.
            displace_first(room,
                           [&](const SessionPlayer& p) { return p.display_name == local_name; });
            profile = JoinProfile{};
            profile->name = local_name;
        }
        make_room_for(room);
    }
    const auto count = static_cast<std::uint32_t>(game::joined_player_count(room.host));
    bool held = false;
    if (profile && profile->account) {
        held =
            game::held_seat_for_account(room.host, static_cast<std::uint64_t>(*profile->account));
    } else if (profile) {
        held = game::held_seat_for_name(room.host, game::JoinRequest{profile->name, {}});
    }
    switch (admission_decision(message.version, protocol_version, count,
                               room.host.package.manifest.max_players, held)) {
        case Admission::VersionMismatch:
            kick_session(room, conn, "version mismatch");
            return;
        case Admission::Full:
            kick_session(room, conn, "server full");
            return;
        case Admission::Admit:
            // Admission admits only a join of this server's version, and every such join that
            // got this far has its profile.
            TOVLEN_ASSERT(profile.has_value(), "an admitted join has a profile");
            if (!profile) return;
            admit_player(room, conn, std::move(*profile), message.bundle_digest);
            return;
    }
}

void admit_player(Room& room, net::ConnId conn, JoinProfile profile,
                  const std::optional<net::Digest>& client_digest) {
    // A connection that is gone adds no player, no save load and no pass request.
    if (!HeldSession(room, conn)) return;
    const game::JoinRequest request{profile.name, {}};
    // With an account the seat is tied to the account id; without one the name alone identifies
    // the player.
    auto joined = profile.account
                      ? game::join_player_with_account(room.host, request,
                                                       static_cast<std::uint64_t>(*profile.account))
                      : game::join_player(room.host, request);
    if (!joined) {
        const std::string text = "admitting " + profile.name + ": " + joined.error().to_string();
        print_line(room, "error: " + text);
        kick_session(room, conn, text);
        return;
    }
    const auto [player_id, entity] = *joined;
    if (profile.outfit) give_avatar(room, entity, *profile.outfit, profile.avatar_byte);
    fill_player_record(room, player_id, profile);
    start_save(room, player_id, entity, profile);
    start_hosted_steps(room, entity, profile);
    // The steps above may have erased the session: found again, and held only until the
    // first send.
    HeldSession session(room, conn);
    if (!session) return;
    SessionPlayer player;
    // Voice starts on for an adult ticket, and on a local server, where nobody has a ticket.
    player.voice.on = !profile.guest && (!profile.restricted || !room.hosted);
    player.voice_barred = profile.guest;
    player.voice_friends = profile.friends;
    player.voice_blocked.assign(profile.blocked.begin(), profile.blocked.end());
    player.display_name = profile.name;
    player.handle_name = profile.handle;
    player.blocked = profile.blocked;
    player.player_id = player_id;
    player.entity = entity;
    player.restricted = profile.restricted;
    player.guest = profile.guest;
    player.role = profile.role;
    // The profile is moved last, after the fields above have been read from it. From here on the
    // name has to come from the session.
    player.profile = std::move(profile);
    // Until this assignment the session counts as not joined: `remove_session` would take no
    // player out of the game for it, and `count_humans` would skip it.
    session->player = std::move(player);
    send_to_session(room, conn, welcome(room, player_id, entity), true);
    if (client_digest != room.host.bundle_digest) send_bundle(room, conn);
    for (auto& message : game::ui_state_for_rejoin(room.host, player_id)) {
        send_to_session(room, conn, net::ServerMessage{net::ServerMessage::Ui{std::move(message)}},
                        true);
    }
    send_voice_on(room, conn);
    // The sends above may have ended the session, so it is looked up once more. If it is gone, no
    // join line is printed.
    session = HeldSession(room, conn);
    if (!session || !session->player) return;
    const SessionPlayer& admitted = *session->player;
    print_line(room, fmt::format("player {} ({}) joined as {} (connection {})", player_id,
                                 *admitted.display_name, role_text(admitted.role), conn));
    hosted_tick(room);
}

void send_script_errors(Room& room, net::ConnId conn) {
    send_to_session(room, conn,
                    net::ServerMessage{net::ServerMessage::Studio{net::studio_answer::ScriptErrors{
                        live_script_error_texts(room.live_script_errors)}}},
                    true);
}

void send_bundle(Room& room, net::ConnId conn) {
    const std::vector<std::uint8_t>& bundle = room.host.bundle;
    for (std::size_t offset = 0; offset < bundle.size(); offset += bundle_chunk_bytes) {
        // Any chunk's send may end the session, so it is checked before each one. A bundle of
        // 600,000 bytes goes out at offsets 0, 262,144 and 524,288, the last chunk holding 75,712
        // bytes; an empty bundle sends none.
        if (!room.sessions.contains(conn)) return;
        const std::size_t end = std::min(bundle.size(), offset + bundle_chunk_bytes);
        net::ServerMessage::BundleChunk chunk{
            static_cast<std::uint32_t>(offset),
            std::vector<std::uint8_t>(bundle.begin() + static_cast<std::ptrdiff_t>(offset),
                                      bundle.begin() + static_cast<std::ptrdiff_t>(end))};
        send_to_session(room, conn, net::ServerMessage{std::move(chunk)}, true);
    }
}

void remove_session(Room& room, net::ConnId conn, Session session) {
    if (room.studio) studio::remove_editor(*room.studio, conn);
    if (session.spectator) {
        print_line(room,
                   fmt::format("spectator {} left (connection {})", *session.spectator, conn));
    }
    if (session.player) {
        // The player leaves the world before the hosted update at the end, so that update sees the
        // room without them. A session that never joined passes through both blocks without a
        // line.
        leave_game(room.host, session.player->player_id, session.player->entity);
        if (session.player->display_name) forget_host_player(room, *session.player->display_name);
        print_line(room,
                   fmt::format("player {} left (connection {})", session.player->player_id, conn));
        hosted_tick(room);
    }
}

}  // namespace dravo::server
