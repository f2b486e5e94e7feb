/*
 * Drives an in-process client session for one bot and simulates the link between it and the host.
 * `open_probe_client` comes first; then, for each tick, `send_probe_input` runs before the host
 * steps and `replicate_to_probe_client` after it. Inputs wait in an uplink queue, and updates wait
 * in a time-sorted list on a simulated link or in a tick-counted queue without one. Both downlink
 * routes end in `deliver_probe_message`, which compares the session's counters around the
 * delivery. Delays, losses and the clock phase come from one random stream in the `ProbeClient`,
 * so the order of draws is part of a run's result.
 */
#include "dravo/dravo-playtest/run/probe_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-client/input/input_frame.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/input/input_wire.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace dravo::playtest {
namespace {

namespace client = morva::client;
namespace mw = morva::world;

// A whole decimal number, nothing before or after it.
std::optional<double> number_of(std::string_view text) {
    double value = 0;
    // `from_chars` also reads "nan" and "inf", which is why the callers guard against
    // not-a-number. Empty text is an error and gives none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Milliseconds as a whole count: truncated, 0 below zero, saturating above the range.
std::uint64_t whole_ms(double ms) {
    // Written as a negation so that not-a-number lands here too; converting it to an integer would
    // be undefined.
    if (!(ms > 0)) return 0;
    // As a double this literal rounds to 2^64, the first value that no longer fits, so the cast
    // below stays in range.
    if (ms >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

// The later of the two arrival times; a not-a-number earlier one gives way.
double not_before(double earlier, double at) {
    // With a last arrival at 250 ms, a message drawn for 230 ms arrives at 250. A not-a-number
    // `at` gives `earlier`, because `std::max` keeps its first argument when the comparison is
    // false.
    return std::isnan(earlier) ? at : std::max(earlier, at);
}

double tick_ms(const ProbeClient& c) { return 1000.0 / static_cast<double>(c.tick_rate); }

// Lists the vehicles that have both a status and a position; a world without the vehicle kind
// gives an empty list. `moving_a` holds for speeds beyond 0.1 in either direction, `moving_b` for
// a vehicle that carries the autopilot component.
std::vector<morva::playtest::VehicleTouch> vehicles_of(const mw::World& world) {
    std::vector<morva::playtest::VehicleTouch> out;
    const auto vehicle = world.registry.known.vehicle;
    if (!vehicle) return out;
    const auto autopilot = world.registry.known.autopilot;
    const mw::KindIndex kinds[] = {*vehicle};
    for (const auto id : mw::query_ids(world, kinds)) {
        const auto status = mw::vehicle::vehicle_status(world, id);
        const auto position = mw::position_of(world, id);
        if (!status || !position) continue;
        morva::playtest::VehicleTouch v;
        v.moving_a = std::fabs(status->speed) > 0.1f;
        v.script_id = id;
        v.position = *position;
        v.extent_x = status->half_width;
        v.extent_z = status->half_length;
        v.moving_b = autopilot && mw::component_values(world, id, *autopilot) != nullptr;
        out.push_back(v);
    }
    return out;
}

}  // namespace

// A variable set to nothing gives an empty string, not none, so it still counts as set. The value
// is copied because later changes to the environment may invalidate the pointer.
std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// The state must not be zero, as zero maps to itself and every draw would then be 0. The top 53
// bits scaled by 2^-53 fill a double's precision exactly and stay below 1.
double LinkRandom::next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
}

// "80, 20, 5, wt" gives 80 ms latency, 20 ms jitter, a loss of 0.05 and datagrams. An unreadable
// jitter or loss keeps its 0 without stopping the later entries from being read.
ProbeLink read_probe_link(std::optional<std::string_view> value) {
    ProbeLink link;
    if (!value || !base::is_valid_utf8(*value)) return link;
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value->find(',', start);
        entries.push_back(base::trim_white_space(value->substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    const auto latency = number_of(entries[0]);
    if (!latency) return link;
    // A negative or not-a-number latency becomes 0, yet the link is still simulated, since the
    // transport is set below.
    link.latency_ms = *latency > 0 ? *latency : 0;
    if (entries.size() > 1) {
        const auto jitter = number_of(entries[1]);
        if (jitter && *jitter > 0) link.jitter_ms = *jitter;
    }
    if (entries.size() > 2) {
        const auto loss = number_of(entries[2]);
        // `std::clamp` would let a not-a-number through, hence the check before it.
        if (loss && !std::isnan(*loss)) link.loss = std::clamp(*loss / 100, 0.0, 1.0);
    }
    link.transport =
        entries.size() > 3 && entries[3] == "wt" ? LinkTransport::datagram : LinkTransport::stream;
    return link;
}

ProbeClient open_probe_client(const game::GameHost& host, mw::PlayerKey player, mw::ScriptId entity,
                              std::uint64_t seed, ProbeEnvironment environment) {
    ProbeClient c;
    c.environment = std::move(environment);
    c.watched = morva::playtest::find_prediction_events(host.world.blocks);
    client::set_stock_source(c.session, std::make_shared<const mw::scene::StockLibrary>(
                                            mw::scene::stock_library(host.world)));
    // The Welcome goes in first because it announces the digest and length of the bundle that the
    // single chunk below then carries whole.
    client::message::Welcome welcome;
    welcome.tick_hz = host.world.tick_hz;
    welcome.entity = entity;
    welcome.bundle_digest = host.bundle_digest;
    welcome.bundle_len = static_cast<std::uint32_t>(host.bundle.size());
    welcome.kinds = game::component_schemas(host);
    client::on_server_message(c.session, std::move(welcome), 0);
    for (auto& out :
         client::on_server_message(c.session, client::message::BundleChunk{0, host.bundle}, 0)) {
        // The session asks for decoding through an output, answered here on the spot. A failed
        // read is handed over as an error text instead of a package.
        auto* decode = std::get_if<client::output::DecodeBundle>(&out);
        if (!decode) continue;
        auto package = package::read_bundle(decode->bytes, mw::package::bundle_read_options());
        if (package) {
            client::take_package(c.session, std::move(*package));
        } else {
            client::take_package(c.session, std::unexpected(package.error().to_string()));
        }
    }
    c.player = player;
    c.entity = entity;
    // At least 1, because tick lengths and times are later divided by this rate.
    c.tick_rate = std::max<std::uint32_t>(host.world.tick_hz, 1);
    const std::optional<std::string> link_value = c.environment("TOVLEN_PROBE_LINK");
    c.link_named = link_value.has_value();
    c.link = read_probe_link(link_value);
    // Setting the lowest bit keeps the state from being zero, whatever the seed.
    c.random.state = (seed * 0x9E3779B97F4A7C15ULL) | 1;
    c.client_phase = c.random.next();
    return c;
}

ClientCounters client_counters(const client::ClientSession& session) {
    ClientCounters n;
    if (!session.client || !session.client->local_entity) return n;
    const client::CorrectionStats& s = session.client->correction_stats;
    n.moves = s.moves;
    n.corrections = s.soft_count;
    // Every correction's size counts, a snap's too.
    n.correction_sum = s.soft_total + s.hard_total;
    n.correction_max = s.soft_max;
    n.snaps = s.hard_count;
    return n;
}

void deliver_probe_message(ProbeClient& c, std::uint32_t tick, client::message::Snapshot message,
                           std::uint64_t at_ms) {
    // The counters are running totals, so only the difference around this one call shows what the
    // message caused.
    const ClientCounters before = client_counters(c.session);
    client::on_server_message(c.session, std::move(message), at_ms);
    const ClientCounters after = client_counters(c.session);
    const bool snapped = after.snaps != before.snaps;
    if ((snapped || after.corrections != before.corrections) && c.environment("TOVLEN_PROBE_LOG")) {
        const std::string line =
            fmt::format("probe: tick {} {} {:.2f} m\n", tick, snapped ? "snap" : "correction",
                        after.correction_sum - before.correction_sum);
        std::fputs(line.c_str(), stderr);
    }
    // The tally receives the totals after the delivery, not the differences.
    morva::playtest::note_snapshot(
        c.tally, tick, {after.moves, after.corrections, after.correction_sum, after.snaps});
}

void advance_probe_client(ProbeClient& c, double now_ms) {
    // A total order over real values: not-a-number times sort last.
    std::stable_sort(c.downlink_pending.begin(), c.downlink_pending.end(),
                     [](const ProbeClient::Pending& a, const ProbeClient::Pending& b) {
                         // Not-a-number counts as greater than every real time and equal to
                         // itself, which keeps the strict ordering the sort requires.
                         return std::isnan(b.at) ? !std::isnan(a.at) : a.at < b.at;
                     });
    std::size_t due = 0;
    while (due < c.downlink_pending.size() && c.downlink_pending[due].at <= now_ms) ++due;
    // With updates due at 130, 90 and 110 ms and a clock at 110, the 90 and 110 ones are taken in
    // that order and 130 stays. They leave the pending list before the first is delivered.
    std::vector<ProbeClient::Pending> taken(
        std::make_move_iterator(c.downlink_pending.begin()),
        std::make_move_iterator(c.downlink_pending.begin() + static_cast<std::ptrdiff_t>(due)));
    c.downlink_pending.erase(c.downlink_pending.begin(),
                             c.downlink_pending.begin() + static_cast<std::ptrdiff_t>(due));
    for (ProbeClient::Pending& entry : taken)
        deliver_probe_message(c, entry.tick, std::move(entry.message), whole_ms(entry.at));
}

void send_probe_input(ProbeClient& c, game::GameHost& host, mw::ControlInput input,
                      std::uint32_t next_tick) {
    const bool linked = c.link.transport != LinkTransport::off;
    c.tick = next_tick;
    // With a link the client's clock runs between host ticks: at 20 ticks a second, host tick 10
    // and phase 0.3 give 515 ms. Without one it is the coming tick's start in whole milliseconds,
    // computed in 64 bits because the product outgrows 32 bits in a long run.
    const double now_ms =
        linked ? (static_cast<double>(host.world.tick) + c.client_phase) * tick_ms(c)
               : static_cast<double>(static_cast<std::uint64_t>(next_tick) * 1000 / c.tick_rate);
    // Updates already due reach the session before it makes its frame, so the frame builds on
    // them.
    advance_probe_client(c, now_ms);
    std::vector<mw::ControlInput> apply;
    for (auto& out : client::input_frame(c.session, input, whole_ms(now_ms))) {
        auto* send = std::get_if<client::output::SendInput>(&out);
        if (!send) continue;
        if (!c.first_input_tick) c.first_input_tick = next_tick;
        c.last_sent_frame = send->input.tick;
        // What the host reads is what crossed the wire.
        mw::ControlInput sent = mw::control_input_from_wire(mw::wire_input_of(send->input));
        if (!linked) {
            if (send->ack) mw::acknowledge_tick(c.replica, *send->ack);
            apply.push_back(std::move(sent));
            continue;
        }
        // Both numbers are drawn for every input, lost or not. Adding, dropping or reordering
        // draws shifts all later ones and changes the outcome of a seeded run.
        const double u1 = c.random.next();
        const double u2 = c.random.next();
        // With 80 ms latency, 20 ms jitter and draws of 0.5, an input takes 90 ms; a lost one
        // takes 270 ms more, 360 in all.
        double at = now_ms + c.link.latency_ms + c.link.jitter_ms * u1;
        if (u2 < c.link.loss) {
            // A lost input arrives after its resend.
            at += 2 * c.link.latency_ms + 100 + c.link.jitter_ms * c.random.next();
        }
        // Inputs stay in sending order on either transport, which lets the loop below look only at
        // the front of the queue.
        at = not_before(c.last_uplink_at, at);
        c.last_uplink_at = at;
        c.uplink_queue.push_back({std::move(sent), at, send->ack});
    }
    if (linked) {
        const double arrived_by = static_cast<double>(next_tick) * tick_ms(c);
        while (!c.uplink_queue.empty() && c.uplink_queue.front().at <= arrived_by) {
            ProbeClient::Uplink entry = std::move(c.uplink_queue.front());
            c.uplink_queue.pop_front();
            // The acknowledgement travels with its input, so a late input also delays what the
            // host knows the client has received.
            if (entry.ack) mw::acknowledge_tick(c.replica, *entry.ack);
            apply.push_back(std::move(entry.input));
        }
    } else if (apply.empty()) {
        // Without a link, a frame that sent nothing still lets the bot act: its raw input goes to
        // the host directly. On a simulated link such a tick applies nothing new.
        apply.push_back(std::move(input));
    }
    for (mw::ControlInput& in : apply) game::set_player_input(host, c.player, std::move(in));
}

void replicate_to_probe_client(ProbeClient& c, const game::GameHost& host,
                               const std::vector<morva::blocks::BlockEvent>& events,
                               std::optional<morva::schema::Vec3> position,
                               const std::vector<morva::schema::Vec3>& other_bots) {
    const std::uint32_t tick = host.world.tick;
    // Without a character the tallies are skipped, but updates are still written and delivered
    // below.
    if (const auto character = mw::player_character_id(host.world, c.player)) {
        morva::playtest::note_tick_events(c.tally, c.watched, mw::action_names(host.world), tick,
                                          *character, {position, other_bots}, events);
        if (position) {
            const auto seat = mw::vehicle::vehicle_drive_state(host.world, *character);
            morva::playtest::note_vehicle_touches(
                c.tally, tick, {*position, seat.has_value(), seat ? seat->vehicle : 0},
                vehicles_of(host.world));
        }
    }

    const bool linked = c.link.transport != LinkTransport::off;
    if (!game::replica_in_window(host, c.replica.acknowledged, c.replica.last_full)) {
        const auto update =
            game::snapshot_for_player(host, c.player, c.replica.acknowledged, c.replica.first);
        // Noted before the link decides the update's fate, so a lost datagram counts as sent as
        // well.
        mw::note_update_sent(c.replica, *update);
        client::message::Snapshot message;
        message.update = *update;
        message.input_ack = mw::last_input_seq(host.world, c.player);
        const double base = static_cast<double>(tick) * tick_ms(c);
        if (!linked) {
            // Every entry waits the same four ticks, so the queue is already in delivery order and
            // checking its front is enough.
            c.downlink_ticks.push_back({tick + 4, tick, std::move(message)});
        } else if (c.link.transport == LinkTransport::datagram) {
            // Datagrams are lost for good or arrive in any order.
            if (!(c.random.next() < c.link.loss)) {
                // No ordering is forced here: at 50 ms a tick, an update delayed by 170 ms arrives
                // after the next one delayed by 90.
                const double at = base + c.link.jitter_ms * c.random.next() + c.link.latency_ms;
                c.downlink_pending.push_back({at, tick, std::move(message)});
            }
        } else {
            const double u1 = c.random.next();
            const double u2 = c.random.next();
            double at = base + c.link.latency_ms + c.link.jitter_ms * u1;
            if (u2 < c.link.loss)
                at += 100 + 2 * c.link.latency_ms + c.link.jitter_ms * c.random.next();
            // A stream turns loss into delay, and a late update holds back those behind it.
            at = not_before(c.last_downlink_at, at);
            c.last_downlink_at = at;
            c.downlink_pending.push_back({at, tick, std::move(message)});
        }
    }

    const std::uint32_t frame = mw::last_input_seq(host.world, c.player);
    // 0 means no input frame had been applied by the previous tick, so there is nothing to compare
    // with yet.
    if (linked && c.last_applied_frame != 0) {
        // A repeated frame counts as a stall only if the client has already sent a newer one.
        if (frame == c.last_applied_frame && frame < c.last_sent_frame) ++c.stalled_ticks;
        // Going from frame 7 to 10 skips 8 and 9: 10 - 7 - 1 = 2. The condition also keeps the
        // unsigned subtraction from wrapping.
        if (frame > c.last_applied_frame + 1) c.skipped_frames += frame - c.last_applied_frame - 1;
    }
    c.last_applied_frame = frame;

    // Runs after the new update was queued, so one with no delay at all is delivered in this same
    // call.
    advance_probe_client(c, static_cast<double>(tick) * tick_ms(c));
    while (!c.downlink_ticks.empty() && c.downlink_ticks.front().deliver_tick <= tick) {
        ProbeClient::Delayed entry = std::move(c.downlink_ticks.front());
        c.downlink_ticks.pop_front();
        deliver_probe_message(c, entry.tick, std::move(entry.message),
                              static_cast<std::uint64_t>(tick) * 1000 / c.tick_rate);
    }
}

// Depends on the variable being set, not on its value being readable, so a value that asks for no
// simulation still gives a line.
std::optional<std::string> probe_link_summary(const ProbeClient& c) {
    if (!c.link_named) return std::nullopt;
    const ClientCounters n = client_counters(c.session);
    const float mean =
        n.correction_sum / static_cast<float>(std::max<std::uint32_t>(n.corrections, 1));
    return fmt::format(
        "link: server moved the bot {} ticks with no new frame, skipped {} frames; client: {} "
        "moves, {} corrections (mean {:.2f} m, max {:.2f} m), {} snaps\n",
        c.stalled_ticks, c.skipped_frames, n.moves, n.corrections, mean, n.correction_max, n.snaps);
}

// Works on a copy, leaving the running tally as it was. The duration spans from the first sent
// input to the latest tick: first input at tick 5, now at 605, at 20 ticks a second, gives 30 s.
// With no input sent it is 0.
std::optional<morva::playtest::PredictionTally> probe_prediction(const ProbeClient& c) {
    if (c.tally.summary.moves == 0) return std::nullopt;
    morva::playtest::PredictionTally tally = c.tally;
    const std::uint32_t driven =
        c.first_input_tick && c.tick > *c.first_input_tick ? c.tick - *c.first_input_tick : 0;
    tally.summary.seconds = static_cast<float>(driven) / static_cast<float>(c.tick_rate);
    return tally;
}

}  // namespace dravo::playtest
