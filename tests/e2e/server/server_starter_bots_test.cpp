// In process, end to end: each 2D starter made by `tovlen-cli init`, given a bots block that
// fills the room to three, runs on a local server on 127.0.0.1 with two fill bots allowed (as
// host control allows them) beside one joined test client that stands still. Every fill bot
// must walk about the level on its own: at least 8 m along the ground and through at least
// six one-metre cells in its first 40 game seconds, on the physics floors of the platformer and
// the top-down keep as on the tile map of the RPG town. The servers run side by side. The
// colony starter's players each stay in a private base of their own, where the client sees no
// other player: its bots are watched through the test hub's world views, which show every one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dravo/dravo-server/session/local_server.h"
#include "dravo/dravo-server/session/options.h"
#include "dravo/dravo-server/session/server.h"
#include "dravo/dravo-testctl/codec.h"
#include "dravo/dravo-testctl/conn_native.h"
#include "tests/e2e/support/entity_view.h"
#include "tests/e2e/support/game_client.h"
#include "tests/e2e/support/headless.h"
#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// One fill bot's walk as the client saw it over its first 40 s.
struct Walk {
    std::string name;
    std::uint32_t first_tick = 0;
    std::uint32_t last_tick = 0;
    morva::schema::Vec3 last{};
    /// Along the ground (x and z), leaving out jumps of more than 3 m (a respawn).
    double metres = 0;
    std::set<std::pair<long, long>> cells;
};

struct Outcome {
    std::string failure;
    std::map<std::uint32_t, Walk> bots;
};

/// The name a fill bot's player record carries in the snapshots, or empty.
std::string bot_name(const e2e::EntityView& view) {
    std::string name;
    view.any([&](const morva::schema::ValueList& values) {
        const std::string* text = values.empty() ? nullptr : values.front().as_str();
        if (!text || !text->starts_with("[BOT]")) return false;
        name = *text;
        return true;
    });
    return name;
}

bool all_walked(const Outcome& out, std::uint32_t window) {
    if (out.bots.size() < 2) return false;
    for (const auto& [id, walk] : out.bots) {
        if (walk.last_tick - walk.first_tick < window) return false;
    }
    return true;
}

/// Takes in where every fill bot stands at `tick`, for the first `window` ticks of each.
void note_bots(Outcome& out, const std::map<std::uint32_t, e2e::EntityView>& seen,
               std::uint32_t tick, std::uint32_t window) {
    for (const auto& [id, view] : seen) {
        const auto at = view.position();
        if (!at) continue;
        auto it = out.bots.find(id);
        if (it == out.bots.end()) {
            std::string name = bot_name(view);
            if (name.empty()) continue;
            it = out.bots.emplace(id, Walk{std::move(name), tick, tick, *at}).first;
        }
        Walk& walk = it->second;
        if (tick - walk.first_tick > window) continue;
        const double step = std::hypot(at->x - walk.last.x, at->z - walk.last.z);
        if (step <= 3.0) walk.metres += step;
        walk.last = *at;
        walk.last_tick = tick;
        walk.cells.insert(
            {static_cast<long>(std::floor(at->x)), static_cast<long>(std::floor(at->z))});
    }
}

/// Joins as a player who stands still and watches until both bots have had their 40 s.
void watch_bots(const std::string& url, Outcome& out) {
    auto client = e2e::GameClient::connect(url);
    if (!client) {
        out.failure = client.error();
        return;
    }
    auto joined = (*client)->join("Ann", 30s);
    if (!joined) {
        out.failure = joined.error();
        return;
    }
    const std::uint32_t window = 40 * std::max<std::uint32_t>(joined->welcome.tick_hz, 1);
    std::map<std::uint32_t, e2e::EntityView> seen;
    std::uint32_t seq = 0;
    std::optional<std::uint32_t> acked;
    // The bots join four game seconds apart; both then get their 40 s.
    for (const auto end = std::chrono::steady_clock::now() + 120s;
         !all_walked(out, window) && std::chrono::steady_clock::now() < end;) {
        dravo::net::InputState input{.seq = ++seq};
        if (auto sent = (*client)->send({dravo::net::ClientMessage::Input{input, acked}}); !sent) {
            out.failure = sent.error();
            return;
        }
        auto message = (*client)->next(5s);
        if (!message) {
            out.failure = message.error();
            return;
        }
        const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind);
        if (!snapshot) continue;
        acked = snapshot->update.tick();
        for (const std::uint32_t id : e2e::touched_ids(snapshot->update))
            seen[id].apply(snapshot->update, id);
        note_bots(out, seen, *acked, window);
    }
    if (!all_walked(out, window)) out.failure = "fewer than two bots were seen for 40 s";
}

Outcome play(const std::string& starter) {
    Outcome out;
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), starter);
    if (dir.empty()) {
        out.failure = "init failed";
        return out;
    }
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.bots]\nversion = \"1\"\n[blocks.bots.settings]\nfill_to = 3\n";
    auto options = dravo::server::dev_server_options(dir);
    options.watch = false;
    options.fill_bots = 2;
    options.seed = 1;
    auto server = dravo::server::start_local_server(options);
    if (!server) {
        out.failure = server.error().to_string();
        return out;
    }
    watch_bots("ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port), out);
    if (!dravo::server::stop_local_server(*server, 20s)) out.failure += " (server did not stop)";
    return out;
}

TEST(ServerStarterBots, EveryFillBotOfEach2DStarterWalksAboutInItsFirst40Seconds) {
    const std::vector<std::string> starters = {"platformer-2d", "topdown-2d", "rpg-2d"};
    std::vector<Outcome> outcomes(starters.size());
    {
        std::vector<std::jthread> runs;
        for (std::size_t i = 0; i < starters.size(); ++i) {
            runs.emplace_back([&, i] { outcomes[i] = play(starters[i]); });
        }
    }
    for (std::size_t i = 0; i < starters.size(); ++i) {
        SCOPED_TRACE(starters[i]);
        const Outcome& out = outcomes[i];
        EXPECT_EQ(out.failure, "");
        EXPECT_EQ(out.bots.size(), 2u);
        for (const auto& [id, walk] : out.bots) {
            EXPECT_GE(walk.metres, 8.0) << walk.name;
            EXPECT_GE(walk.cells.size(), 6u) << walk.name;
        }
    }
}

/// How long each fill bot of a game stood on one spot in its first 40 s, as the test hub's
/// world views show it (every bot, wherever it is).
struct Stands {
    std::string failure;
    std::uint32_t tick_hz = 1;
    /// By bot name: the first view tick, the spot, since when it stands there, the longest
    /// stand (ticks) and whether its height ever changed.
    struct Bot {
        std::uint32_t first = 0;
        morva::schema::Vec3 spot{};
        std::uint32_t since = 0;
        std::uint32_t longest = 0;
        std::uint32_t last = 0;
        bool rose_or_fell = false;
    };
    std::map<std::string, Bot> bots;
};

/// Watches the bots through the hub while one joined player stands still, until two bots have
/// been seen for 40 s each.
Stands watch_stands(const std::string& url, const std::string& hub_url) {
    Stands out;
    auto client = e2e::GameClient::connect(url);
    if (!client) return Stands{client.error(), 1, {}};
    auto joined = (*client)->join("Ann", 30s);
    if (!joined) return Stands{joined.error(), 1, {}};
    out.tick_hz = std::max<std::uint32_t>(joined->welcome.tick_hz, 1);
    const std::uint32_t window = 40 * out.tick_hz;
    dravo::testctl::TestctlConn hub = dravo::testctl::open_testctl(hub_url);
    hub.send(dravo::testctl::encode_first_request(dravo::testctl::req::Hello{}));
    const auto seen_long_enough = [&] {
        std::size_t done = 0;
        for (const auto& [name, bot] : out.bots) done += bot.last - bot.first >= window ? 1 : 0;
        return done >= 2;
    };
    std::uint32_t seq = 0;
    std::optional<std::uint32_t> acked;
    for (const auto end = std::chrono::steady_clock::now() + 150s;
         !seen_long_enough() && std::chrono::steady_clock::now() < end;) {
        dravo::net::InputState input{.seq = ++seq};
        if (auto sent = (*client)->send({dravo::net::ClientMessage::Input{input, acked}}); !sent)
            return Stands{sent.error(), 1, {}};
        auto message = (*client)->next(5s);
        if (!message) return Stands{message.error(), 1, {}};
        if (const auto* snapshot = std::get_if<dravo::net::server_dto::Snapshot>(&message->kind))
            acked = snapshot->update.tick();
        if (hub.status().phase == dravo::testctl::ConnPhase::Closed)
            return Stands{"hub: " + hub.status().text, 1, {}};
        while (auto bytes = hub.try_recv()) {
            auto decoded = dravo::testctl::decode_hub_message(*bytes);
            const auto* view =
                decoded ? std::get_if<dravo::testctl::hub::View>(&*decoded) : nullptr;
            if (!view) continue;
            for (const auto& entity : view->entities) {
                if (!entity.name || !entity.name->starts_with("[BOT]")) continue;
                const morva::schema::Vec3 at{entity.x, entity.y, entity.z};
                auto [it, added] = out.bots.try_emplace(*entity.name);
                Stands::Bot& bot = it->second;
                if (added) bot = Stands::Bot{view->tick, at, view->tick, 0, view->tick, false};
                if (view->tick - bot.first > window) continue;
                bot.last = view->tick;
                if (std::fabs(at.y - bot.spot.y) > 0.2f) bot.rose_or_fell = true;
                if (std::hypot(at.x - bot.spot.x, at.y - bot.spot.y, at.z - bot.spot.z) > 0.2f) {
                    bot.spot = at;
                    bot.since = view->tick;
                }
                bot.longest = std::max(bot.longest, view->tick - bot.since);
            }
        }
    }
    if (!seen_long_enough()) out.failure = "fewer than two bots were seen for 40 s";
    return out;
}

// The colony starter's bots come in on their base's roof, and their crew of colonists comes in
// on the spot where each stands. The colonists are no one's enemies, so a bot does not stand
// beside them as beside an opponent it fights; and a bot passes through the characters of its
// own base, so its sight does not meet the colonists either, which put a wall at no distance
// all around it and took the ground from under it, so that it wandered to where it stood. No
// bot stands on one spot for more than 10 s of its first 40, and each leaves the height it
// came in at, if only by a jump.
TEST(ServerStarterBots, TheColonysFillBotsDoNotStandStillOnTheRoofTheyComeInOn) {
    e2e::TempDir home;
    const fs::path dir = e2e::init_starter(home.path(), "management-2d");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "tovlen.toml", std::ios::app)
        << "\n[blocks.bots]\nversion = \"1\"\n[blocks.bots.settings]\nfill_to = 3\n";
    auto options = dravo::server::dev_server_options(dir);
    options.watch = false;
    options.fill_bots = 2;
    options.seed = 1;
    options.hub_addr = dravo::server::BindAddress{"127.0.0.1", 0};
    auto server = dravo::server::start_local_server(options);
    ASSERT_TRUE(server) << server.error().to_string();
    ASSERT_TRUE(server->ready.hub_addr);
    const Stands out = watch_stands(
        "ws://127.0.0.1:" + std::to_string(server->ready.ws_addr.port),
        "ws://" + dravo::server::address_text(*server->ready.hub_addr) + server->ready.hub_path);
    EXPECT_TRUE(dravo::server::stop_local_server(*server, 20s));
    EXPECT_EQ(out.failure, "");
    EXPECT_EQ(out.bots.size(), 2u);
    for (const auto& [name, bot] : out.bots) {
        EXPECT_LE(bot.longest, 10 * out.tick_hz) << name;
        EXPECT_TRUE(bot.rose_or_fell) << name;
    }
}

}  // namespace
