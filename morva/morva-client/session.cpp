/*
 * Drives a client session as a state machine: on_server_message dispatches each message to a
 * handler that changes the session and collects outputs for the host. A Welcome either builds the
 * world from the bundle already loaded or starts an assembly, which chunks fill until its digest
 * is checked and DecodeBundle goes out. The host answers through take_package, which builds the
 * world or, for a reload, updates the running one. Snapshots are applied only while playing with
 * no assembly pending. Failures end in fail_session, while a connection lost during play leads to
 * rejoining and waits for another Welcome.
 */
#include "morva/morva-client/session.h"

#include <algorithm>

#include "dravo/dravo-package/bundle/bundle_size.h"
#include "lib/blake3/blake3.h"
#include "morva/morva-blocks/blocks/health/reads/health_reads.h"
#include "morva/morva-client/poses/poses.h"
#include "morva/morva-client/session_build.h"
#include "dravo/dravo-stock3d/builtin.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::client {

namespace {

template <class S>
bool in(const ClientSession& session) {
    return std::holds_alternative<S>(session.state);
}

// A Welcome does not revive a session from either of these states.
bool ended(const ClientSession& session) {
    return in<state::Failed>(session) || in<state::Replaced>(session);
}

// The bundle is complete: its bytes must be the ones the Welcome announced before anything
// decodes them or a later Welcome reuses them.
void complete_assembly(ClientSession& session, std::vector<ClientOutput>& out) {
    BundleAssembly& a = *session.assembly;
    a.complete = true;
    // The hash covers the whole buffer, so it can only run once the last chunk is in.
    if (blake3::hash(a.bytes) != a.digest) {
        session.loaded.reset();
        fail_session(session, "package check failed: the bundle's digest is not the announced one");
        // fail_session has destroyed the assembly, so `a` dangles from here on.
        return;
    }
    // The bytes are copied because the assembly keeps its own until take_package moves them into
    // `loaded`.
    out.push_back(output::DecodeBundle{a.bytes, a.digest});
}

// Starts receiving a bundle of `size` bytes; a size over the bundle limit fails the session
// before anything is held for it.
bool start_assembly(ClientSession& session, const Digest& digest, std::uint32_t size,
                    std::optional<std::vector<blocks::BlockComponent>> reload) {
    if (size > dravo::package::max_bundle_bytes) {
        session.loaded.reset();
        fail_session(session, fmt::format("package check failed: a bundle of {} bytes is over "
                                          "the limit of {} bytes",
                                          size, dravo::package::max_bundle_bytes));
        return false;
    }
    session.assembly = BundleAssembly{{}, std::move(reload), digest, size, false};
    return true;
}

// Called right after an assembly starts, so that a bundle announced with 0 bytes completes without
// waiting for a chunk. The `complete` flag keeps DecodeBundle from being sent twice for one
// assembly.
void completion_check(ClientSession& session, std::vector<ClientOutput>& out) {
    if (session.assembly && !session.assembly->complete &&
        static_cast<std::uint32_t>(session.assembly->bytes.size()) >= session.assembly->size) {
        complete_assembly(session, out);
    }
}

// Keeps `client` and `loaded`: the old world stays until the next Welcome drops it, and a Welcome
// with the same digest then needs no new transfer. A half-received bundle is given up, so its
// remaining chunks are ignored.
void enter_rejoining(ClientSession& session, std::uint64_t now) {
    session.state = state::Rejoining{0};
    session.rejoin_since = now;
    session.assembly.reset();
    session.pending_welcome.reset();
    session.remote_inbox.clear();
}

void on_welcome(ClientSession& session, message::Welcome& m, std::vector<ClientOutput>& out) {
    if (ended(session)) return;
    // The server's rate is held to 20..60 Hz: 0 becomes 20, 30 stays 30 and 128 becomes 60.
    session.tick_hz = std::clamp<std::uint32_t>(m.tick_hz, 20, 60);
    session.rejoin_since.reset();
    // Everything tied to the previous world goes before the new one is set up, including unread
    // events, menus, prompts and queued kit patches.
    session.client.reset();
    session.remote_inbox.clear();
    session.ui_inbox.clear();
    session.queued_patches.clear();
    session.ui.prompts = {};
    session.ui.open_menus.clear();
    session.kit_screens = {};
    ++session.welcomes;
    session.pending_welcome = PendingWelcome{std::move(m.kinds), m.entity};
    // Equal digests mean equal bytes, so the loaded package is used again and no chunks are
    // awaited.
    if (session.loaded && session.loaded->digest == m.bundle_digest) {
        session.assembly.reset();
        build_client_world(session);
        return;
    }
    if (!start_assembly(session, m.bundle_digest, m.bundle_len, std::nullopt)) return;
    // The state is set before the completion check, because that check can fail the session and a
    // later assignment would overwrite Failed.
    session.state = state::AwaitingBundle{0, m.bundle_len};
    completion_check(session, out);
}

void on_chunk(ClientSession& session, const message::BundleChunk& m,
              std::vector<ClientOutput>& out) {
    // Chunks that arrive after a failure or a rejoin find no assembly and are dropped.
    if (!session.assembly) return;
    BundleAssembly& a = *session.assembly;
    if (!a.complete) {
        const auto received = static_cast<std::uint32_t>(a.bytes.size());
        std::string failure;
        // Chunks must follow one another without gaps or repeats. With 600 of 1000 bytes received,
        // the next one must start at byte 600 and hold at most 400 bytes; anything else ends the
        // session.
        if (m.offset != received) {
            failure = fmt::format("bundle chunk at byte {}, expected byte {}", m.offset, received);
        } else if (a.bytes.size() + m.data.size() > a.size) {
            failure = fmt::format("bundle longer than {} bytes", a.size);
        }
        if (!failure.empty()) {
            // Forgetting the loaded bundle too means that no later Welcome can match its digest.
            session.loaded.reset();
            fail_session(session, "package check failed: " + failure);
            return;
        }
        a.bytes.insert(a.bytes.end(), m.data.begin(), m.data.end());
        if (static_cast<std::uint32_t>(a.bytes.size()) >= a.size) complete_assembly(session, out);
    }
    // Looked up afresh, since completing the bundle may have failed the session and removed both
    // the state and the assembly. During a reload the state is Playing, so no progress is
    // recorded.
    if (auto* awaiting = std::get_if<state::AwaitingBundle>(&session.state);
        awaiting && session.assembly) {
        awaiting->received = static_cast<std::uint32_t>(session.assembly->bytes.size());
    }
}

// The local player's health after a snapshot; a drop stamps `hurt_at`.
void note_health(ClientSession& session) {
    if (!session.client) return;
    const ClientWorld& client = *session.client;
    const auto health = blocks::health_now(client.world, client.local_player);
    // Both values must be known, so the first reading never counts as a drop. Going from 100 to 80
    // stamps the time; going from 80 to 100 does not.
    if (session.last_health && health && *health < *session.last_health) {
        session.hurt_at = session.clock_ms;
    }
    session.last_health = health;
}

void on_snapshot(ClientSession& session, message::Snapshot& m, std::uint64_t now,
                 std::vector<ClientOutput>& out) {
    // While a reload's bundle is pending, updates are skipped and the world stays as it was until
    // take_package has run.
    if (in<state::Playing>(session) && !session.assembly && session.client) {
        ClientWorld& client = *session.client;
        // The drawn position has to be read before the delta changes the world, because
        // interpolate_frame takes it as the view from before the update.
        std::optional<schema::Vec3> view_before;
        if (client.local_entity) view_before = local_view_position(client, now);
        const bool first = !client.last_tick.has_value();
        client.world.touched = true;
        auto applied = apply_delta(client.world, m.update);
        if (applied) {
            interpolate_frame(client, m.update.tick, m.input_ack, now, view_before);
            note_health(session);
            // A stale delta is passed over silently; other errors leave a notice and the session
            // goes on.
            if (first) out.push_back(output::FirstSnapshot{});
        } else if (!applied.error().message().starts_with("stale delta")) {
            session.notice =
                fmt::format("snapshot {} dropped: {}", m.update.tick, applied.error().message());
        }
    }
    // Effects are played even when the update itself was skipped or dropped.
    if (in<state::Playing>(session) && session.client) {
        for (const auto& effect : m.effects) play_effect(session.client->fx, effect, now);
    }
}

void on_reload(ClientSession& session, message::Reload& m, std::vector<ClientOutput>& out) {
    if (in<state::Playing>(session)) {
        // Playing goes on during the transfer. The new kinds travel with the assembly, and their
        // presence tells take_package to update the running world instead of building one.
        if (!start_assembly(session, m.bundle_digest, m.bundle_len, std::move(m.kinds))) return;
        completion_check(session, out);
    } else if (in<state::AwaitingBundle>(session)) {
        // No world exists yet, so the new kinds replace those of the waiting Welcome and the
        // transfer restarts from byte 0 with the new bundle.
        if (session.pending_welcome) session.pending_welcome->definitions = std::move(m.kinds);
        if (!start_assembly(session, m.bundle_digest, m.bundle_len, std::nullopt)) return;
        session.state = state::AwaitingBundle{0, m.bundle_len};
        completion_check(session, out);
    }
}

void on_kick(ClientSession& session, const message::Kick& m, std::uint64_t now) {
    // Checked before `ended`, so even a failed session turns into Replaced.
    if (m.reason == "replaced by a new connection") {
        // Used for its cleanup only; the Failed state it sets is overwritten on the next line.
        fail_session(session, "");
        session.state = state::Replaced{};
        return;
    }
    if (ended(session)) return;
    if (in<state::Playing>(session) && m.reason == "reloading") {
        enter_rejoining(session, now);
    } else if (in<state::Rejoining>(session) && m.reason == "reloading") {
        return;
    } else {
        fail_session(session, m.reason);
    }
}

void on_closed(ClientSession& session, const message::Closed& m, std::uint64_t now) {
    // A close that follows a kick must not replace the recorded reason or restart the rejoin wait.
    if (in<state::Rejoining>(session) || ended(session)) return;
    if (in<state::Playing>(session)) {
        enter_rejoining(session, now);
    } else {
        fail_session(session, m.reason);
    }
}

}  // namespace

ClientSession new_client_session(std::string name) {
    ClientSession session;
    session.name = std::move(name);
    // The program's own library until the host sets another; a failed load leaves none.
    if (auto library = dravo::stock3d::shared_stock3d_library()) {
        session.stock_source = std::move(*library);
    }
    return session;
}

void set_stock_source(ClientSession& session,
                      std::shared_ptr<const world::scene::StockLibrary> source) {
    session.stock_source = std::move(source);
    // Without a world the new source simply waits in the session for the next build.
    if (session.client)
        world::scene::install_stock_library(session.client->world, session.stock_source);
}

// Leaves `loaded` alone, so callers that reject a bundle reset it themselves before calling this.
// The text is taken by value, which keeps it valid while the session's parts are torn down.
void fail_session(ClientSession& session, std::string text) {
    session.state = state::Failed{std::move(text)};
    session.client.reset();
    session.assembly.reset();
    session.pending_welcome.reset();
    session.rejoin_since.reset();
    session.remote_inbox.clear();
}

std::vector<ClientOutput> on_server_message(ClientSession& session, SessionMessage message,
                                            std::uint64_t now) {
    // The session clock never runs backwards: after 500, a call with 480 leaves it at 500. The
    // handlers still get the raw `now`.
    session.clock_ms = std::max(session.clock_ms, now);
    std::vector<ClientOutput> out;
    // The message is visited by mutable reference, so handlers can move kinds, names and values
    // out of it.
    std::visit(
        [&](auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, message::Welcome>) {
                on_welcome(session, m, out);
            } else if constexpr (std::is_same_v<M, message::BundleChunk>) {
                on_chunk(session, m, out);
            } else if constexpr (std::is_same_v<M, message::Snapshot>) {
                on_snapshot(session, m, now, out);
            } else if constexpr (std::is_same_v<M, message::Remote>) {
                // Remote events outside play are discarded, not kept for the next world.
                if (in<state::Playing>(session)) {
                    session.remote_inbox.push_back(
                        RemoteEvent{std::move(m.name), std::move(m.values)});
                }
            } else if constexpr (std::is_same_v<M, message::Reload>) {
                on_reload(session, m, out);
            } else if constexpr (std::is_same_v<M, message::Ui>) {
                if (!in<state::Connecting>(session) && !ended(session)) {
                    handle_ui(session, std::move(m.message));
                }
            } else if constexpr (std::is_same_v<M, message::Kick>) {
                on_kick(session, m, now);
            } else if constexpr (std::is_same_v<M, message::Closed>) {
                on_closed(session, m, now);
            } else if constexpr (std::is_same_v<M, message::Patch>) {
                apply_patch(session, std::move(m));
            }
        },
        message);
    // Runs after every message of whatever type, so prompt replies follow the handler's own
    // outputs.
    for (UiReplyOut& reply : prompt_tick(session)) out.push_back(output::UiReply{reply});
    return out;
}

std::vector<ClientOutput> take_package(ClientSession& session,
                                       std::expected<dravo::package::Package, std::string> result) {
    // A decode result that comes after the session failed or began rejoining finds no assembly and
    // is ignored.
    if (!session.assembly || !session.assembly->complete) return {};
    // Moved out and cleared first, because on_snapshot applies no updates while an assembly is
    // present.
    BundleAssembly assembly = std::move(*session.assembly);
    session.assembly.reset();
    if (!result) {
        session.loaded.reset();
        fail_session(session, "package check failed: " + result.error());
        return {};
    }
    // `loaded` must be filled before either path below, as the world is built or reloaded from the
    // session.
    session.loaded = LoadedBundle{std::move(assembly.bytes), std::move(*result), assembly.digest};
    if (!assembly.reload_definitions) {
        build_client_world(session);
        return {};
    }
    std::vector<ClientOutput> out;
    if (session.client) {
        reload_client_world(session, std::move(*assembly.reload_definitions));
        // Reloaded is reported only if the world had already applied a snapshot.
        if (session.client->last_tick) out.push_back(output::Reloaded{});
    }
    return out;
}

}  // namespace morva::client
