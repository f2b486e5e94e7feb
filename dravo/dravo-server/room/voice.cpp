/*
 * Passes one voice frame from its speaker to the players who may hear it. relay_voice first checks
 * the speaker and the frame, then takes a token from the speaker's budget, and only then builds a
 * record for each joined session. voice_gains picks the listeners and gives each a loudness and a
 * side, and every listener gets a separate message. The budget kept in SessionPlayer is the only
 * state changed here directly.
 */
#include <cmath>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/room/send.h"
#include "dravo/dravo-server/room/sessions.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/entities/spawn.h"

namespace dravo::server {
namespace {

// Frames a second a player's budget refills, and the most it holds.
constexpr double voice_refill_per_sec = 50.0;
// With a full budget ten frames may come at once; after that one frame is allowed every 20 ms.
constexpr double voice_burst = 10.0;

struct Listener {
    net::ConnId session_key = 0;
    morva::moderation::VoiceListener voice;
};

// One record per joined session, ascending by connection.
std::vector<Listener> listener_records(const Room& room) {
    std::vector<Listener> out;
    for (const auto& [conn, session] : room.sessions) {
        if (!session.player) continue;
        const SessionPlayer& p = *session.player;
        Listener listener{conn, {}};
        auto& v = listener.voice;
        v.player = p.player_id;
        v.account = p.account();
        v.friends = p.voice_friends;
        v.blocked = p.voice_blocked;
        v.muted = p.voice.muted;
        v.on = p.voice.on;
        v.mode = p.voice.mode;
        // Without a world record or a position the listener is still added, with both position and
        // yaw left unset.
        if (const auto* record = morva::world::player_record(room.host.world, p.player_id)) {
            if (auto at = morva::world::position_of(room.host.world, record->entity)) {
                v.position = std::array<float, 3>{at->x, at->y, at->z};
                // A yaw that is infinite or not a number becomes 0, so it cannot spread into the
                // gain and pan.
                v.yaw = std::isfinite(record->input.yaw) ? record->input.yaw : 0.0f;
            }
        }
        out.push_back(std::move(listener));
    }
    return out;
}

// Takes one frame from the budget; false when it is spent.
bool take_voice_token(SessionPlayer& player, std::uint64_t now) {
    if (player.voice_last) {
        // The times are unsigned, so a clock that stepped back would otherwise give a huge elapsed
        // time and fill the budget.
        const std::uint64_t elapsed = now > *player.voice_last ? now - *player.voice_last : 0;
        // After 30 ms the player gains 1.5 tokens, after 100 ms 5, and never holds more than 10.
        player.voice_tokens = std::min(
            player.voice_tokens + static_cast<double>(elapsed) / 1000.0 * voice_refill_per_sec,
            voice_burst);
    }
    // The time is stored even when the frame is refused, because the elapsed part has already been
    // added and would otherwise count twice.
    player.voice_last = now;
    if (player.voice_tokens < 1.0) return false;
    player.voice_tokens -= 1.0;
    return true;
}

}  // namespace

void relay_voice(Room& room, net::ConnId conn, const net::ClientMessage::Voice& voice) {
    const HeldSession session(room, conn);
    if (!session || !session->player) return;
    SessionPlayer& player = *session->player;
    // These checks come before the budget, so a frame refused here costs no token.
    if (!voice_available(room) || player.voice_barred ||
        !morva::moderation::check_voice_frame(voice.frame)) {
        return;
    }
    if (!take_voice_token(player, room_clock_ms(room))) return;
    const std::vector<Listener> records = listener_records(room);
    const auto speaker = std::find_if(records.begin(), records.end(),
                                      [&](const Listener& l) { return l.session_key == conn; });
    if (speaker == records.end()) return;
    std::vector<morva::moderation::VoiceListener> others;
    for (const Listener& l : game::collect_other_listeners<Listener>(records, conn)) {
        others.push_back(l.voice);
    }
    const std::uint32_t speaker_id = speaker->voice.player;
    for (const auto& gain : morva::moderation::voice_gains(speaker->voice, others)) {
        // The gains name players, not connections, so the player id leads back to the record that
        // holds the connection.
        const auto to = std::find_if(records.begin(), records.end(), [&](const Listener& l) {
            return l.voice.player == gain.player;
        });
        if (to == records.end()) continue;
        // The final false lets a full queue drop the frame instead of closing the listener's
        // connection. A send that fails to encode can erase a session, so this loop works from the
        // records and not from the session map.
        send_to_session(room, to->session_key,
                        net::ServerMessage{net::ServerMessage::Voice{
                            speaker_id, voice.seq, gain.gain, gain.pan, voice.frame}},
                        false);
    }
}

}  // namespace dravo::server
