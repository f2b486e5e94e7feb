// The client session's state machine: messages in every state, bundle assembly and its checks,
// the world build from a package, snapshots and effects.

#include "morva/morva-client/session.h"

#include <gtest/gtest.h>

#include "lib/blake3/blake3.h"
#include "morva/morva-blocks/declare.h"

namespace morva::client {
namespace {

using dravo::net::server_msg::Welcome;

// Runs a client session through its states with hand-made messages and checks the state, the
// outputs and the world after them. The helpers build matching bundles and Welcomes: chunks fill
// the announced bundle, the completed bundle comes out as a DecodeBundle output, and take_package
// turns the decoded package into a world. Later tests start from such a session to cover reloads,
// stale and refused snapshots and health drops. The last one skips the session and plays effects
// straight into a ClientFx record.
std::vector<std::uint8_t> bytes_of(std::size_t n, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(seed + i * 7);
    return out;
}

// Digest and length both agree with the bundle; the failure tests spoil one of them afterwards.
Welcome welcome_for(const std::vector<std::uint8_t>& bundle, std::uint32_t tick_hz = 30,
                    std::uint32_t entity = 0) {
    Welcome w;
    w.tick_hz = tick_hz;
    w.entity = entity;
    w.bundle_digest = blake3::hash(bundle);
    w.bundle_len = static_cast<std::uint32_t>(bundle.size());
    return w;
}

// The names follow the order of the alternatives in the state variant, as index() picks one. A
// state that is added or moved there needs the same change here.
std::string state_name(const ClientSession& s) {
    const char* names[] = {"Connecting", "AwaitingBundle", "Playing",
                           "Rejoining",  "Failed",         "Replaced"};
    return names[s.state.index()];
}

// Empty for a session that has not failed, so it can also be printed as extra text beside other
// checks.
std::string failure(const ClientSession& s) {
    auto* f = std::get_if<state::Failed>(&s.state);
    return f ? f->reason : "";
}

// A session that took a Welcome and the whole bundle and built its world from an empty
// package.
ClientSession playing(const std::vector<std::uint8_t>& bundle = bytes_of(10)) {
    ClientSession s = new_client_session("ann");
    on_server_message(s, welcome_for(bundle), 0);
    auto out = on_server_message(s, message::BundleChunk{0, bundle}, 1);
    // An ASSERT macro can't be used in a function that returns a value, so a broken setup aborts
    // the run.
    if (out.size() != 1) std::abort();
    take_package(s, dravo::package::Package{});
    return s;
}

TEST(ClientSession, BundleAssembly) {
    const auto bundle = bytes_of(600'000);
    ClientSession s = new_client_session("ann");
    EXPECT_TRUE(on_server_message(s, welcome_for(bundle, 10), 0).empty());
    // The announced rate is clamped: 10 becomes 20 here, and 61 becomes 60 further down.
    EXPECT_EQ(s.tick_hz, 20u);
    EXPECT_EQ(state_name(s), "AwaitingBundle");
    std::vector<ClientOutput> out;
    // 600,000 bytes take three chunks, starting at 0, 262,144 and 524,288; the last one holds the
    // remaining 75,712 bytes.
    for (std::uint32_t at = 0; at < bundle.size(); at += 262'144) {
        const auto end = std::min<std::size_t>(bundle.size(), at + 262'144);
        out = on_server_message(
            s, message::BundleChunk{at, {bundle.begin() + at, bundle.begin() + end}}, at);
        // This also holds after the last chunk: the session stays in AwaitingBundle until
        // take_package is called.
        EXPECT_EQ(std::get<state::AwaitingBundle>(s.state).received, end);
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<output::DecodeBundle>(out[0]).bytes, bundle);
    // A chunk after completion is ignored; take_package builds the world.
    EXPECT_TRUE(on_server_message(s, message::BundleChunk{0, {1}}, 5).empty());
    EXPECT_TRUE(take_package(s, dravo::package::Package{}).empty());
    EXPECT_EQ(state_name(s), "Playing") << failure(s);
    ASSERT_TRUE(s.client);
    EXPECT_TRUE(s.client->world.mirror);
    EXPECT_EQ(s.client->world.tick_hz, 20u);
    // A Welcome of the loaded bundle rebuilds the world at once, without a download.
    EXPECT_TRUE(on_server_message(s, welcome_for(bundle, 61), 9).empty());
    EXPECT_EQ(state_name(s), "Playing");
    EXPECT_EQ(s.tick_hz, 60u);
    // Both Welcomes count, including the one that needed no download.
    EXPECT_EQ(s.welcomes, 2);
}

TEST(ClientSession, BundleFailures) {
    struct Case {
        const char* what;
        std::vector<SessionMessage> messages;
        std::string failure;
    };
    const auto bundle = bytes_of(8);
    Welcome huge = welcome_for(bundle);
    // The length is checked when the Welcome arrives, before any chunk. The limit in the expected
    // text is 136 x 1024 x 1024 = 142,606,336 bytes.
    huge.bundle_len = 0xFFFFFFFFu;
    Welcome lying = welcome_for(bundle);
    // One flipped bit is enough for a mismatch. The length is still right, so the failure comes
    // only when the last byte is in.
    lying.bundle_digest[0] ^= 1;
    const Case cases[] = {
        {"wrong offset",
         {welcome_for(bundle), message::BundleChunk{0, {1, 2}}, message::BundleChunk{3, {1}}},
         "package check failed: bundle chunk at byte 3, expected byte 2"},
        {"too long",
         {welcome_for(bundle), message::BundleChunk{0, bytes_of(9)}},
         "package check failed: bundle longer than 8 bytes"},
        {"announced over the limit",
         {huge},
         "package check failed: a bundle of 4294967295 bytes is over the limit of 142606336 "
         "bytes"},
        {"digest",
         {lying, message::BundleChunk{0, bundle}},
         "package check failed: the bundle's digest is not the announced one"},
        {"kick before playing", {welcome_for(bundle), message::Kick{"full"}}, "full"},
        {"closed before playing", {message::Closed{"gone"}}, "gone"},
    };
    // Chunks must join without a gap: after two bytes at offset 0 the next offset is 2, so 3
    // fails. Nine bytes against an announced eight fail as well, even in a single chunk.
    for (const Case& c : cases) {
        ClientSession s = new_client_session("ann");
        std::vector<ClientOutput> last;
        for (const SessionMessage& m : c.messages) last = on_server_message(s, m, 1);
        EXPECT_EQ(failure(s), c.failure) << c.what;
        // Only the outputs of the final message are kept; a failing message must not also ask for
        // a decode.
        EXPECT_TRUE(last.empty()) << c.what;
        // A failed session keeps no half-assembled bundle.
        EXPECT_FALSE(s.assembly) << c.what;
    }
    // An empty bundle is complete at once; a decode error fails the session.
    ClientSession s = new_client_session("ann");
    auto out = on_server_message(s, welcome_for({}), 0);
    // With nothing to download, the Welcome itself returns the decode request.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::get<output::DecodeBundle>(out[0]).bytes.empty());
    EXPECT_TRUE(take_package(s, std::unexpected(std::string("bad header"))).empty());
    EXPECT_EQ(failure(s), "package check failed: bad header");
    // A bundle that could not be decoded is not remembered as loaded.
    EXPECT_FALSE(s.loaded);
}

TEST(ClientSession, MessagesAcrossStates) {
    // Each row: how to reach a state, the message, and the state after it.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below must not capture anything. Each row calls
        // it for a session of its own.
        ClientSession (*make)();
        SessionMessage message;
        const char* after;
    };
    auto connecting = [] { return new_client_session("ann"); };
    // Four bytes are announced and none sent, which holds the session in this state.
    auto awaiting = [] {
        ClientSession s = new_client_session("ann");
        on_server_message(s, welcome_for(bytes_of(4)), 0);
        return s;
    };
    auto play = [] { return playing(); };
    auto rejoining = [] {
        ClientSession s = playing();
        on_server_message(s, message::Kick{"reloading"}, 2);
        return s;
    };
    auto failed = [] {
        ClientSession s = new_client_session("ann");
        on_server_message(s, message::Kick{"no"}, 0);
        return s;
    };
    // The kick's text decides. "reloading" or a closed connection leads to Rejoining only from a
    // session that has played; one still awaiting its bundle fails. The replaced text ends in
    // Replaced from each state tried, even Failed, while a Welcome does not revive a failed
    // session. The rejoining Welcome announces the same ten bytes that playing() loaded, so the
    // session is back in Playing without a download.
    const Case cases[] = {
        {"playing reloading", play, message::Kick{"reloading"}, "Rejoining"},
        {"playing closed", play, message::Closed{"x"}, "Rejoining"},
        {"playing other kick", play, message::Kick{"banned"}, "Failed"},
        {"rejoining reloading", rejoining, message::Kick{"reloading"}, "Rejoining"},
        {"rejoining closed", rejoining, message::Closed{"x"}, "Rejoining"},
        {"rejoining other kick", rejoining, message::Kick{"banned"}, "Failed"},
        {"rejoining welcome", rejoining, welcome_for(bytes_of(10)), "Playing"},
        {"awaiting kick", awaiting, message::Kick{"reloading"}, "Failed"},
        {"connecting replaced", connecting, message::Kick{"replaced by a new connection"},
         "Replaced"},
        {"playing replaced", play, message::Kick{"replaced by a new connection"}, "Replaced"},
        {"failed welcome", failed, welcome_for(bytes_of(4)), "Failed"},
        {"failed closed", failed, message::Closed{"x"}, "Failed"},
        {"failed replaced", failed, message::Kick{"replaced by a new connection"}, "Replaced"},
        {"connecting chunk", connecting, message::BundleChunk{0, {1}}, "Connecting"},
        {"connecting snapshot", connecting, message::Snapshot{}, "Connecting"},
    };
    for (const Case& c : cases) {
        ClientSession s = c.make();
        on_server_message(s, c.message, 5);
        EXPECT_EQ(state_name(s), c.after) << c.what;
        if (std::string(c.after) == "Replaced" || std::string(c.after) == "Failed") {
            // Both end states let go of the world, unlike Rejoining.
            EXPECT_FALSE(s.client) << c.what;
        }
    }
    // Rejoining keeps the world and the loaded bundle.
    ClientSession r = rejoining();
    EXPECT_TRUE(r.client);
    EXPECT_TRUE(r.loaded);
    // The time at which the kick arrived in the rejoining helper.
    EXPECT_EQ(r.rejoin_since, 2u);
}

TEST(ClientSession, SnapshotsAndEffects) {
    ClientSession s = playing();
    using dravo::net::effect::Music;
    message::Snapshot first;
    first.update.tick = 3;
    first.update.spawned.push_back({5, {}});
    first.effects = {Music{"a"}};
    // Building the world does not raise the flag; the first snapshot does.
    EXPECT_FALSE(s.client->world.touched);
    auto out = on_server_message(s, first, 10);
    EXPECT_TRUE(s.client->world.touched);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<output::FirstSnapshot>(out[0]));
    EXPECT_TRUE(world::entity_exists(s.client->world, 5));
    EXPECT_EQ(s.client->last_tick, 3u);
    // Only calls that may change the world raise it; the client itself never lowers it.
    s.client->world.touched = false;
    on_server_message(s, message::Remote{"ping", {}}, 10);
    EXPECT_FALSE(s.client->world.touched);
    // A stale snapshot is dropped silently, its effects still play.
    message::Snapshot stale;
    // Tick 2 is behind the mirror's 3, so the update part has nothing to give.
    stale.update.tick = 2;
    stale.effects = {Music{"b"}, Music{"c"}};
    EXPECT_TRUE(on_server_message(s, stale, 11).empty());
    EXPECT_EQ(s.notice, "");
    // Effects play in order, so the later of the two tracks remains.
    EXPECT_EQ(s.client->fx.music, "c");
    // A refused snapshot leaves its text in the notice and changes nothing.
    message::Snapshot bad;
    bad.update.tick = 4;
    bad.update.spawned.push_back({6, {}});
    // Entity 77 does not exist, and this one bad change refuses the whole update, including the
    // valid spawn of entity 6.
    bad.update.changed.push_back({77, {{0, std::nullopt}}});
    on_server_message(s, bad, 12);
    EXPECT_EQ(s.notice, "snapshot 4 dropped: entity 77 does not exist");
    EXPECT_FALSE(world::entity_exists(s.client->world, 6));
    EXPECT_EQ(s.client->world.tick, 3u);
    // While a reload bundle arrives snapshots wait; their effects play.
    const auto next = bytes_of(3, 9);
    message::Reload reload{blake3::hash(next), 3, {}};
    on_server_message(s, reload, 13);
    message::Snapshot during;
    // Tick 5 would be new enough to apply, so it is the pending reload that keeps entity 7 out.
    during.update.tick = 5;
    during.update.spawned.push_back({7, {}});
    during.effects = {Music{"d"}};
    on_server_message(s, during, 14);
    EXPECT_FALSE(world::entity_exists(s.client->world, 7));
    EXPECT_EQ(s.client->fx.music, "d");
    out = on_server_message(s, message::BundleChunk{0, next}, 15);
    ASSERT_EQ(out.size(), 1u);
    out = take_package(s, dravo::package::Package{});
    // With a world already running, take_package reports Reloaded, where the first load returned
    // no output.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<output::Reloaded>(out[0]));
    EXPECT_TRUE(world::entity_exists(s.client->world, 5));  // the world kept running
}

// The health read is the health block's, so the game uses it.
TEST(ClientSession, HealthDropsStampTheHurtTime) {
    const auto bundle = bytes_of(10);
    ClientSession s = new_client_session("ann");
    // The Welcome names entity 5 as the client's own, and the snapshots below set the health of
    // that entity.
    on_server_message(s, welcome_for(bundle, 30, 5), 0);
    on_server_message(s, message::BundleChunk{0, bundle}, 1);
    dravo::package::Package package;
    package.manifest.blocks.push_back(
        {"health", dravo::package::DataValue(dravo::package::DataMap{}), 1});
    take_package(s, std::move(package));
    ASSERT_TRUE(s.client);
    // The kind exists only because the package lists the health block, so the lookup has to follow
    // take_package.
    const auto health = *world::component_by_name(s.client->world.registry, "Health");
    auto snapshot = [&](std::uint32_t tick, double current, std::uint64_t now) {
        message::Snapshot m;
        m.update.tick = tick;
        const schema::ValueList values = {schema::Value::number(current)};
        // The entity must be spawned before it can be changed: a change to an entity the mirror
        // lacks refuses the snapshot.
        if (tick == 1) {
            m.update.spawned.push_back({5, {{health, values}}});
        } else {
            m.update.changed.push_back({5, {{health, values}}});
        }
        on_server_message(s, m, now);
        EXPECT_EQ(s.notice, "") << tick;
    };
    snapshot(1, 100, 10);
    EXPECT_EQ(s.last_health, 100.0);
    EXPECT_FALSE(s.hurt_at);  // a first reading is no drop
    snapshot(2, 80, 20);
    // 80 is below the last reading of 100, so the time of that snapshot, 20, is stored.
    EXPECT_EQ(s.hurt_at, 20u);
    snapshot(3, 90, 30);
    // A rise from 80 to 90 updates the last reading but leaves the stamp at the earlier drop.
    EXPECT_EQ(s.hurt_at, 20u);
    EXPECT_EQ(s.last_health, 90.0);
}

TEST(ClientEffects, PlayedIntoTheRecord) {
    namespace fx = dravo::net::effect;
    ClientFx f;
    play_effect(f, fx::Sound{fx::Named{"boom"}, std::nullopt, 1}, 0);
    play_effect(f, fx::Sound{fx::Stock{9}, std::nullopt, 0.5f}, 0);
    play_effect(f, fx::Sound{fx::Stock{5}, std::nullopt, 1}, 0);
    // All three sounds leave a cue, but only one of them adds a pulse.
    EXPECT_EQ(f.pulses, (std::vector<std::uint8_t>{2}));
    ASSERT_EQ(f.sound_cues.size(), 3u);
    EXPECT_EQ(std::get<std::string>(f.sound_cues[0].sound), "boom");
    EXPECT_EQ(std::get<std::uint64_t>(f.sound_cues[1].sound), 9u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    play_effect(f, fx::Particles{1, {nan, 0, 0}, std::nullopt, 1}, 0);
    play_effect(f, fx::Particles{1, {0, 0, 0}, std::nullopt, 50}, 0);
    play_effect(f, fx::Particles{1, {0, 0, 0}, std::nullopt, nan}, 0);
    // The burst with a NaN position is dropped, so two of the three remain. A scale of 50 is cut
    // to 10 and a NaN scale becomes 1.
    ASSERT_EQ(f.bursts.size(), 2u);
    EXPECT_EQ(f.bursts[0].scale, 10);
    EXPECT_EQ(f.bursts[1].scale, 1);
    for (int i = 0; i < 40; ++i)
        play_effect(f, fx::Line{{0, 0, 0}, {1, 0, 0}, std::nullopt, 0, nan}, 0);
    // Forty lines are played, yet the list holds no more than max_beams, so a flood of effects
    // cannot grow it without end.
    EXPECT_EQ(f.beams.size(), max_beams);
    // Neither the 0 nor the NaN passed in reaches the beam; width and duration come out as small
    // positive values.
    EXPECT_EQ(f.beams.front().width, 0.02f);
    EXPECT_EQ(f.beams.front().duration, 0.05f);
    play_effect(f, fx::Level{0, 0.25f}, 0);  // the music level travels on channel 1
    play_effect(f, fx::Level{1, 0.5f}, 0);
    // The two indices cross: the level sent with 0 is stored at 1, and the one sent with 1 at 0.
    EXPECT_EQ(f.levels[1], 0.25f);
    EXPECT_EQ(f.levels[0], 0.5f);
    play_effect(f, fx::Shake{3, -1}, 0);
    // Out-of-range numbers are clamped and the shake is still recorded: strength 3 becomes 1 and
    // duration -1 becomes 0.
    EXPECT_EQ(f.shake->strength, 1);
    EXPECT_EQ(f.shake->duration, 0);
}

}  // namespace
}  // namespace morva::client
