// The watched bot's client on a real game host: the link settings, the link's random source,
// updates four ticks late without a simulated link and at latency with one, lost datagrams,
// predicted moves reaching the report, the summary line and the correction log.

#include "dravo/dravo-playtest/run/probe_client.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-playtest/run/observations.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/players/players.h"

namespace dravo::playtest {
namespace {

namespace mw = morva::world;

TEST(ProbeLink, SettingsFromTheVariable) {
    struct Case {
        std::optional<std::string_view> value;
        ProbeLink link;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {"80", {80, 0, 0, LinkTransport::stream}},
        {" 80 , 20 , 5 , wt ", {80, 20, 0.05, LinkTransport::datagram}},
        {"80,20,5,WT", {80, 20, 0.05, LinkTransport::stream}},
        {"x, 20", {}},
        {"", {}},
        {"-5, -3, 250", {0, 0, 1, LinkTransport::stream}},
        {"12.5, abc, -4, udp", {12.5, 0, 0, LinkTransport::stream}},
        {"80ms", {}},
        {"\xff", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_probe_link(c.value), c.link) << (c.value ? *c.value : "(unset)");
}

TEST(ProbeLink, TheRandomSourceIsSeededFromTheRun) {
    LinkRandom one{(1 * 0x9E3779B97F4A7C15ULL) | 1};
    EXPECT_DOUBLE_EQ(one.next(), 475497915171881.0 * 0x1.0p-53);
    EXPECT_DOUBLE_EQ(one.next(), 2982466348269523.0 * 0x1.0p-53);
    EXPECT_DOUBLE_EQ(one.next(), 5920588396760897.0 * 0x1.0p-53);
}

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-playtest/tests/fixtures" / name;
}

// A bot that walks forward through the probe client of a calm game at 20 Hz.
struct ProbeGame {
    game::GameHost host;
    mw::PlayerKey player = 0;
    mw::ScriptId entity = 0;
    ProbeClient client;
    std::uint32_t frame = 0;

    static game::GameHost build() {
        auto loaded = package::load_package_folder(fixture("calm"),
                                                   mw::package::package_load_options());
        EXPECT_TRUE(loaded);
        auto built = game::build_game_host(std::move(loaded->package),
                                           game::ScriptLimits{0x4000000, 5.0f, true}, 3);
        EXPECT_TRUE(built);
        return std::move(*built);
    }

    explicit ProbeGame(std::optional<std::string> link) : host(build()) {
        const auto joined = game::join_player(host, {"bot1", ""});
        EXPECT_TRUE(joined);
        std::tie(player, entity) = *joined;
        client = open_probe_client(host, player, entity, 3, [this, link](const char* name) {
            if (std::string_view(name) == "TOVLEN_PROBE_LINK") return link;
            return log ? std::optional<std::string>("") : std::nullopt;
        });
    }

    /// Whether `TOVLEN_PROBE_LOG` is set.
    bool log = false;

    void tick() {
        mw::ControlInput input;
        input.tick = ++frame;
        input.stick.y = 1;
        send_probe_input(client, host, input, host.world.tick + 1);
        game::TickOutput out = game::host_tick(host);
        replicate_to_probe_client(client, host, out.events, entity_position(host, entity), {});
    }

    std::optional<std::uint32_t> client_tick() const {
        return client.session.client ? client.session.client->last_tick : std::nullopt;
    }
};

TEST(ProbeClientRun, WithoutALinkUpdatesArriveFourTicksLateAndMovesReachTheReport) {
    ProbeGame g(std::nullopt);
    ASSERT_TRUE(std::holds_alternative<morva::client::state::Playing>(g.client.session.state));
    // Each update arrives exactly four ticks after its own; none before the first is due.
    std::vector<std::uint32_t> sent;
    for (int i = 0; i < 64; ++i) {
        g.tick();
        const std::uint32_t now = g.host.world.tick;
        if (!g.client.downlink_ticks.empty() && g.client.downlink_ticks.back().tick == now)
            sent.push_back(now);
        std::optional<std::uint32_t> newest_due;
        for (std::uint32_t t : sent)
            if (t + 4 <= now) newest_due = t;
        ASSERT_EQ(g.client_tick(), newest_due) << now;
    }
    EXPECT_GT(sent.size(), 40u);
    // The server moved the bot with the client's inputs.
    EXPECT_EQ(mw::last_input_seq(g.host.world, g.player), g.frame);
    const auto prediction = probe_prediction(g.client);
    ASSERT_TRUE(prediction);
    EXPECT_GT(prediction->summary.moves, 50u);
    EXPECT_FLOAT_EQ(prediction->summary.seconds, 63.0f / 20);
    // No variable, no summary line.
    EXPECT_EQ(probe_link_summary(g.client), std::nullopt);
}

TEST(ProbeClientRun, ALatencyHoldsUpdatesAndInputs) {
    ProbeGame g("80");
    int sent = 0;
    for (int i = 0; i < 40; ++i) {
        g.tick();
        // An update sent this tick waits 80 ms past its tick time (a tick is 50 ms).
        if (g.client.downlink_pending.empty()) continue;
        const ProbeClient::Pending& newest = g.client.downlink_pending.back();
        if (newest.tick != g.host.world.tick) continue;
        EXPECT_DOUBLE_EQ(newest.at, newest.tick * 50.0 + 80);
        ++sent;
    }
    EXPECT_GE(sent, 10);
    // Inputs reach the server about two ticks after they were sent.
    const std::uint32_t applied = mw::last_input_seq(g.host.world, g.player);
    EXPECT_GE(g.frame - applied, 1u);
    EXPECT_LE(g.frame - applied, 3u);
    ASSERT_TRUE(g.client_tick());
    EXPECT_GE(g.host.world.tick - *g.client_tick(), 1u);
    EXPECT_LE(g.host.world.tick - *g.client_tick(), 4u);
    const auto line = probe_link_summary(g.client);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("link: server moved the bot 0 ticks with no new frame, skipped 0 "
                          "frames; client: ",
                          0),
              0u)
        << *line;
}

TEST(ProbeClientRun, EveryDatagramLostLeavesTheClientWithoutUpdates) {
    ProbeGame g("0, 0, 100, wt");
    for (int i = 0; i < 30; ++i) g.tick();
    EXPECT_EQ(g.client_tick(), std::nullopt);
    EXPECT_TRUE(g.client.downlink_pending.empty());
    EXPECT_EQ(probe_prediction(g.client), std::nullopt);
}

TEST(ProbeClientRun, ABadFirstEntryIsNoSimulationButTheLineIsPrinted) {
    ProbeGame g("x, 20");
    for (int i = 0; i < 5; ++i) g.tick();
    EXPECT_EQ(g.client_tick(), 1u);
    const auto line = probe_link_summary(g.client);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("link: server moved the bot 0 ticks with no new frame, skipped 0 "
                          "frames; client: ",
                          0),
              0u);
}

TEST(ProbeClientRun, TheLogNamesEachCorrectionOnlyWhenAsked) {
    ProbeGame g(std::nullopt);
    for (int i = 0; i < 20; ++i) g.tick();
    // The game moves the bot a little, where the client did not predict it.
    const auto jolt = [&]() -> std::string {
        std::uint32_t before = client_counters(g.client.session).snaps;
        const auto at = mw::position_of(g.host.world, g.entity);
        if (!at) return "no position";
        mw::teleport_player(g.host.world, g.entity, {at->x + 2, at->y, at->z});
        ::testing::internal::CaptureStderr();
        for (int i = 0; i < 6; ++i) g.tick();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_GT(client_counters(g.client.session).snaps, before);
        return log;
    };
    EXPECT_EQ(jolt(), "");
    g.log = true;
    const std::string log = jolt();
    EXPECT_EQ(log.rfind("probe: tick ", 0), 0u) << log;
    EXPECT_NE(log.find(" snap "), std::string::npos) << log;
    EXPECT_EQ(log.back(), '\n');
    // The snap's distance is the size of the jump the client was corrected by.
    const std::size_t at = log.find(" snap ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(std::stod(log.substr(at + 6)), 1.0) << log;
}

}  // namespace
}  // namespace dravo::playtest
