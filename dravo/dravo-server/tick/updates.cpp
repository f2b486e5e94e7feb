#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <memory>
#include <utility>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "dravo/dravo-server/tick/sends.h"
#include "morva/morva-effects/effect_selection.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"

namespace dravo::server {
namespace {

using morva::effects::EffectSelection;

// The effect events one player receives: those of its place, picked for its character.
EffectSelection effects_for_player(const Room& room, morva::world::PlayerKey player,
                                   const std::vector<morva::world::EffectEvent>& effects) {
    const morva::world::World& world = room.host.world;
    morva::effects::EffectViewer viewer;
    if (auto entity = morva::world::player_character_id(world, player)) {
        viewer.player = *entity;
        if (auto transform = morva::world::transform_of(world, *entity)) {
            viewer.position = transform->position;
        }
    }
    if (auto in_place = morva::world::effects_in_player_place(world, player, effects)) {
        return morva::effects::select_effects_for(*in_place, viewer);
    }
    return morva::effects::select_effects_for(effects, viewer);
}

// The room's one warning of effect events a client missed: `waiting` when the cap of those
// held for its next snapshot left them out, else the per-tick cap.
void warn_missed_effects(Room& room, std::size_t missed, bool waiting = false) {
    if (missed == 0 || room.effects_warned) return;
    room.effects_warned = true;
    const std::string text =
        waiting ? fmt::format(
                      "a client missed {} effect events waiting for its next snapshot: "
                      "at most {} wait for one client",
                      missed, morva::effects::held_effects_per_client)
                : fmt::format(
                      "a client missed {} effect events this tick: at most {} go to one "
                      "client per tick",
                      missed, morva::effects::effects_per_client);
    game::feed_print(room.feed, room.host.world.tick, text);
    std::fprintf(stderr, "warning: %s\n", text.c_str());
}

using UpdateBytes = std::expected<net::SharedBytes, net::EncodeError>;

// The encoded updates of one pass over the sessions. Sessions that asked the same this tick
// share the update itself; its bytes are written once too, and every session's snapshot refers
// to them, followed by its own acknowledgement and effects.
class EncodedUpdates {
  public:
    const UpdateBytes& of(const std::shared_ptr<const morva::world::WorldUpdate>& update) {
        // An update that nobody else holds (a player's own view of the world) is nobody
        // else's to reuse: it is encoded for its session alone, and is not kept from going
        // back to its pool.
        if (update.use_count() == 1) {
            single_ = encode(*update);
            return single_;
        }
        for (const Entry& entry : shared_) {
            if (entry.update == update) return entry.bytes;
        }
        // Kept with the update, so that its address names no other update while it is here.
        return shared_.emplace_back(update, encode(*update)).bytes;
    }

    /// The receiver's part of each snapshot is written here, its room kept from one session
    /// to the next.
    std::vector<std::uint8_t>& receiver() { return receiver_; }

  private:
    static UpdateBytes encode(const morva::world::WorldUpdate& update) {
        auto bytes = net::encode_snapshot_update(update);
        if (!bytes) return std::unexpected(bytes.error());
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    }

    struct Entry {
        std::shared_ptr<const morva::world::WorldUpdate> update;
        UpdateBytes bytes;
    };
    std::vector<Entry> shared_;
    UpdateBytes single_;
    std::vector<std::uint8_t> receiver_;
};

void send_snapshot(Room& room, net::ConnId conn, EncodedUpdates& encoded, const UpdateBytes& update,
                   std::uint32_t input_ack, const std::vector<net::EffectEvent>& effects) {
    if (!update) {
        send_encoded_to_session(room, conn, std::unexpected(update.error()), false);
        return;
    }
    std::vector<std::uint8_t>& receiver = encoded.receiver();
    if (auto finished = net::finish_snapshot(**update, input_ack, effects, receiver); !finished) {
        send_encoded_to_session(room, conn, std::unexpected(finished.error()), false);
        return;
    }
    send_shared_to_session(room, conn, *update, receiver);
}

}  // namespace

std::optional<net::ConnId> session_of_entity(const Room& room, morva::world::ScriptId entity) {
    for (const auto& [conn, session] : room.sessions) {
        if (session.player && session.player->entity == entity) return conn;
    }
    return std::nullopt;
}

void send_world_updates(Room& room, const std::vector<morva::world::EffectEvent>& effects) {
    EncodedUpdates encoded;
    for (const net::ConnId conn : list_joined_sessions(room)) {
        const auto found = room.sessions.find(conn);
        if (found == room.sessions.end() || !found->second.player) continue;
        Session& session = found->second;
        SessionPlayer& player = *session.player;
        EffectSelection picked = effects_for_player(room, player.player_id, effects);
        warn_missed_effects(room, picked.dropped);
        const std::size_t over =
            morva::effects::hold_effects(session.held_effects, std::move(picked.events));
        warn_missed_effects(room, over, true);
        morva::world::ReplicaSessionTicks& ticks = player.replica;
        // Only a full update not yet acknowledged holds a session back: every other session
        // is sent the newest state every tick, however far its acknowledgements trail.
        if (game::replica_in_window(room.host, ticks.acknowledged, ticks.last_full)) continue;
        auto update =
            game::snapshot_for_player(room.host, player.player_id, ticks.acknowledged, ticks.first);
        morva::world::note_update_sent(ticks, *update);
        const std::uint32_t input_ack =
            morva::world::last_input_seq(room.host.world, player.player_id);
        // Taken out first: a session whose snapshot cannot be sent is ended.
        const std::vector<net::EffectEvent> held = std::exchange(session.held_effects, {});
        send_snapshot(room, conn, encoded, encoded.of(update), input_ack, held);
    }
    std::optional<EffectSelection> for_spectators;
    std::vector<net::ConnId> watching;
    for (const auto& [conn, session] : room.sessions) {
        if (session.spectator) watching.push_back(conn);
    }
    for (const net::ConnId conn : watching) {
        Session& session = room.sessions.find(conn)->second;
        if (!for_spectators) for_spectators = morva::effects::select_effects_for(effects, {});
        (void)morva::effects::hold_effects(session.held_effects, for_spectators->events);
        morva::world::ReplicaSessionTicks& ticks = session.spectator_replica;
        if (game::replica_in_window(room.host, ticks.acknowledged, ticks.last_full)) continue;
        auto update = game::snapshot_unfiltered(room.host, ticks.acknowledged, ticks.first);
        morva::world::note_update_sent(ticks, *update);
        const std::vector<net::EffectEvent> held = std::exchange(session.held_effects, {});
        send_snapshot(room, conn, encoded, encoded.of(update), 0, held);
    }
}

}  // namespace dravo::server
