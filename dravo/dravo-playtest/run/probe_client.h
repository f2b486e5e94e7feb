#pragma once
// The watched bot's client: the first bot of a probe run plays through an in-process client
// session that predicts its own moves, behind a simulated link. Its inputs and the world
// updates the host writes for it travel with a fixed four-tick delay, or, when
// `TOVLEN_PROBE_LINK` asks for it, with latency, jitter and loss drawn from the run's seed.
// Every delivered update feeds the prediction tally with the session's correction counters;
// `TOVLEN_PROBE_LOG` prints a line for each correction or snap.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "morva/morva-client/session.h"
#include "morva/morva-playtest/tally/prediction.h"
#include "morva/morva-world/replica/session.h"

namespace dravo::playtest {

/// Reads one setting of a run's environment (none: unset); the process environment unless a
/// test gives its own.
using ProbeEnvironment = std::function<std::optional<std::string>(const char* name)>;

/// The process environment's value of `name`.
std::optional<std::string> process_environment(const char* name);

/// How updates travel when the link is simulated.
enum class LinkTransport : std::uint8_t { off, stream, datagram };

/// The simulated link, read once per run.
struct ProbeLink {
    double latency_ms = 0;
    double jitter_ms = 0;
    /// The share of messages lost, 0..1.
    double loss = 0;
    LinkTransport transport = LinkTransport::off;
    bool operator==(const ProbeLink&) const = default;
};

/// The link's one random source (xorshift64*): uniform draws in [0, 1).
struct LinkRandom {
    std::uint64_t state = 1;
    double next();
};

/// The link `value` of `TOVLEN_PROBE_LINK` asks for: "latency, jitter, loss %, wt", each
/// optional after the first; no value, or a first entry that is not a number, is no simulation.
ProbeLink read_probe_link(std::optional<std::string_view> value);

/// The session's prediction counters; zeros until it predicts a local player.
struct ClientCounters {
    std::uint32_t moves = 0;
    std::uint32_t corrections = 0;
    /// Metres.
    float correction_sum = 0.0f;
    float correction_max = 0.0f;
    std::uint32_t snaps = 0;
};

struct ProbeClient {
    morva::client::ClientSession session = morva::client::new_client_session("probe");
    /// Where `TOVLEN_PROBE_LOG` is looked up, again at every delivery.
    ProbeEnvironment environment = process_environment;
    morva::playtest::PredictionTally tally;
    /// The host world's events the tally reads, found when the client opens.
    morva::playtest::PredictionEvents watched;
    ProbeLink link;
    /// Whether `TOVLEN_PROBE_LINK` was set at all (the summary line is printed then).
    bool link_named = false;
    LinkRandom random;
    /// Where in its tick the client's clock runs, 0..1.
    double client_phase = 0;

    struct Uplink {
        morva::world::ControlInput input;
        double at = 0;
        std::optional<std::uint32_t> ack;
    };
    std::deque<Uplink> uplink_queue;
    double last_uplink_at = 0;
    double last_downlink_at = 0;

    struct Pending {
        double at = 0;
        std::uint32_t tick = 0;
        morva::client::message::Snapshot message;
    };
    /// Updates in flight on a simulated link.
    std::vector<Pending> downlink_pending;

    struct Delayed {
        std::uint32_t deliver_tick = 0;
        std::uint32_t tick = 0;
        morva::client::message::Snapshot message;
    };
    /// Updates in flight without a simulated link.
    std::deque<Delayed> downlink_ticks;

    /// The replication bookkeeping a live room keeps for each session.
    morva::world::ReplicaSessionTicks replica;
    std::optional<std::uint32_t> first_input_tick;
    std::uint32_t tick = 0;
    morva::world::PlayerKey player = 0;
    morva::world::ScriptId entity = 0;
    std::uint32_t tick_rate = 1;
    std::uint32_t last_sent_frame = 0;
    std::uint32_t last_applied_frame = 0;
    std::uint32_t stalled_ticks = 0;
    std::uint32_t skipped_frames = 0;
};

/// Opens the client for the player: the host's Welcome, its bundle and a copy of its stock
/// library; then the link from the environment's `TOVLEN_PROBE_LINK`, its random source seeded
/// from `seed`.
ProbeClient open_probe_client(const game::GameHost& host, morva::world::PlayerKey player,
                              morva::world::ScriptId entity, std::uint64_t seed,
                              ProbeEnvironment environment = process_environment);

/// The session's counters as they stand.
ClientCounters client_counters(const morva::client::ClientSession& session);

/// Hands one update of server tick `tick` to the session at `at_ms`, feeds the tally and logs
/// a correction or snap it caused when `TOVLEN_PROBE_LOG` is set.
void deliver_probe_message(ProbeClient& client, std::uint32_t tick,
                           morva::client::message::Snapshot message, std::uint64_t at_ms);

/// Delivers, earliest first (queue order for equal times), every pending update due by
/// `now_ms`, each at its own arrival time.
void advance_probe_client(ProbeClient& client, double now_ms);

/// The watched bot's input for the coming tick `next_tick`: the client's frame makes it, the
/// link carries it, and the inputs that reach the host this tick are applied for the player.
void send_probe_input(ProbeClient& client, game::GameHost& host, morva::world::ControlInput input,
                      std::uint32_t next_tick);

/// After the host's tick: the tallies of the bot's tick (its events, its `position` and the
/// other bots' after the tick, and the vehicles near it), then the update the host writes for the player, sent over the
/// link, and the updates that arrive.
void replicate_to_probe_client(ProbeClient& client, const game::GameHost& host,
                               const std::vector<morva::blocks::BlockEvent>& events,
                               std::optional<morva::schema::Vec3> position,
                               const std::vector<morva::schema::Vec3>& other_bots);

/// The line printed after the run when `TOVLEN_PROBE_LINK` was set.
std::optional<std::string> probe_link_summary(const ProbeClient& client);

/// The prediction tally the report reads: present once the client predicted a move.
std::optional<morva::playtest::PredictionTally> probe_prediction(const ProbeClient& client);

}  // namespace dravo::playtest
