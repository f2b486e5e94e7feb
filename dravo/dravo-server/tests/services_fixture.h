#pragma once
// A room on the "services" fixture game (commerce, trading, leaderboards, billboards and a
// billboard entity) with its platform services, hosted on a fake platform on 127.0.0.1 or
// local; the blocks' side of the services is played by `FakeBlocks`, installed into the game
// host's block calls, which records every call. The test drives the platform pass on a clock
// of its own and runs the services' tasks until a condition holds.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <tuple>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-server/commerce/platform_requests.h"
#include "dravo/dravo-server/session/hosted_start.h"
#include "dravo/dravo-server/tests/studio_fixture.h"
#include "lib/base/function_ref.h"

namespace dravo::server::testing {

namespace blocks = ::morva::blocks;

/// The commerce, trading and leaderboards blocks as the platform services meet them.
struct FakeBlocks {
    // Commerce.
    std::set<std::string> products{"gem_pack", "vip"};
    std::set<std::uint32_t> players;  ///< entities that count as joined players
    std::map<std::uint32_t, std::set<std::string>> keys;
    /// (entity, product, key) of each granted purchase, in order.
    std::vector<std::tuple<std::uint32_t, std::string, std::string>> granted;
    /// (entity, products) of each `grant_products` call.
    std::vector<std::pair<std::uint32_t, std::vector<std::string>>> owned;
    // Trading.
    std::deque<blocks::PendingTrade> trades;
    std::vector<std::tuple<std::uint32_t, std::optional<std::int64_t>, std::vector<std::int64_t>>>
        traders;
    // Leaderboards.
    blocks::ScoreRelease release;  ///< handed out by the next drain, then emptied
    std::vector<std::tuple<std::uint32_t, std::string, double>> new_bests;
    std::vector<blocks::BoardPage> pages;
    std::vector<std::uint64_t> answered_locally;
    std::vector<blocks::PendingScore> requeued_scores;
    std::vector<blocks::PendingBadge> requeued_badges;
    unsigned syncs = 0;

    void install(blocks::HostHooks& hooks, bool with_commerce = true) {
        if (with_commerce) {
            hooks.commerce.complete_purchase = [this](morva::world::World&, std::uint32_t entity,
                                                      std::string_view product,
                                                      std::string_view key) {
                if (!products.contains(std::string(product))) {
                    return blocks::PurchaseOutcome::UnknownProduct;
                }
                if (!players.contains(entity)) return blocks::PurchaseOutcome::NotAPlayer;
                if (!keys[entity].insert(std::string(key)).second) {
                    return blocks::PurchaseOutcome::AlreadyHeld;
                }
                granted.emplace_back(entity, std::string(product), std::string(key));
                return blocks::PurchaseOutcome::Granted;
            };
            hooks.commerce.grant_products = [this](morva::world::World&, std::uint32_t entity,
                                                   std::span<const std::string> ids) {
                owned.emplace_back(entity, std::vector<std::string>(ids.begin(), ids.end()));
            };
        } else {
            hooks.commerce.complete_purchase = nullptr;
            hooks.commerce.grant_products = nullptr;
        }
        hooks.trading.register_trader = [this](morva::world::World&, std::uint32_t entity,
                                               std::optional<std::int64_t> account,
                                               std::span<const std::int64_t> friends) {
            traders.emplace_back(entity, account,
                                 std::vector<std::int64_t>(friends.begin(), friends.end()));
        };
        hooks.trading.take_trades = [this](morva::world::World&, std::optional<std::size_t> n) {
            std::vector<blocks::PendingTrade> out;
            while (!trades.empty() && (!n || out.size() < *n)) {
                out.push_back(trades.front());
                trades.pop_front();
            }
            return out;
        };
        hooks.boards.sync_local = [this](morva::world::World&) { ++syncs; };
        hooks.boards.drain_queue = [this](morva::world::World&) {
            return std::exchange(release, {});
        };
        hooks.boards.emit_new_best = [this](morva::world::World&, std::uint32_t player,
                                            std::string_view board, double value) {
            new_bests.emplace_back(player, std::string(board), value);
        };
        hooks.boards.answer_with_page = [this](morva::world::World&, std::uint64_t,
                                               const blocks::BoardPage& page) {
            pages.push_back(page);
        };
        hooks.boards.answer_from_held = [this](morva::world::World&, std::uint64_t query) {
            answered_locally.push_back(query);
        };
        hooks.boards.requeue = [this](morva::world::World&,
                                      std::vector<blocks::PendingScore> scores,
                                      std::vector<blocks::PendingBadge> badges) {
            requeued_scores.insert(requeued_scores.end(), scores.begin(), scores.end());
            requeued_badges.insert(requeued_badges.end(), badges.begin(), badges.end());
        };
    }
};

/// A board spec of the fixture game.
inline blocks::BoardSpec coins_board() { return {"coins", {0, 2}, 1, 2}; }

/// The room, its fake platform and its services.
struct ServicesRoom {
    /// `hosted`: the services talk to the fake platform; otherwise the room is a local one.
    explicit ServicesRoom(bool hosted = true, bool with_commerce = true)
        : folder("services"), room(make_room(folder)) {
        options = default_server_options();
        if (hosted) {
            options.hosted = HostOptions{.game = "g",
                                         .platform = platform.base(),
                                         .platform_token = platform.options().session_token};
            room.hosted = HostedState{};
        }
        start = room.started_at;
        room.clocks.monotonic = [this] { return start + elapsed; };
        room.clocks.wall = [this] { return wall; };
        fakes->install(room.host.hooks, with_commerce);
        open_platform_services(room, options, io);
        room.services.request_limit = std::chrono::seconds(2);
    }

    /// A connection with a session that has not joined yet; its messages go to `outs`.
    net::ConnId connect() {
        auto registration = net::register_connection(channel.first, std::nullopt, false);
        auto event = channel.second.try_take();
        Session session;
        session.handle = std::move(std::get<net::NetEvent::Connected>(event->kind).handle);
        room.sessions[registration.conn] = std::move(session);
        outs[registration.conn] = std::move(registration.out);
        return registration.conn;
    }

    /// The messages queued for the connection since the last call, decoded.
    std::vector<net::ServerMessageDto> sent(net::ConnId conn) {
        std::vector<net::ServerMessageDto> out;
        while (auto item = outs[conn].try_take()) {
            auto decoded = net::decode_server_message(item->joined());
            EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error());
            if (decoded) out.push_back(std::move(*decoded));
        }
        return out;
    }

    /// A session joined as a player with an account (none: without one); its character entity.
    std::uint32_t join(const std::string& name, std::optional<std::int64_t> account) {
        const net::ConnId conn = connect();
        auto joined = game::join_player(room.host, {name, ""});
        EXPECT_TRUE(joined);
        SessionPlayer player;
        player.profile.account = account;
        player.profile.name = name;
        player.display_name = name;
        player.player_id = joined->first;
        player.entity = joined->second;
        room.sessions[conn].player = player;
        fakes->players.insert(joined->second);
        return joined->second;
    }

    /// One platform pass at the room's clock.
    void pass() { serve_platform_requests(room, ++tick); }

    /// Moves the room's clock on.
    void advance(std::chrono::milliseconds by) { elapsed += by; }

    /// Runs the services' tasks until `done` holds; false after 10 s.
    bool settle(base::FunctionRef<bool()> done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            io.poll();
            io.restart();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    /// Runs the tasks for a while, for checks that nothing more happens.
    void idle(std::chrono::milliseconds span = std::chrono::milliseconds(150)) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            io.poll();
            io.restart();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    /// The requests the platform got with this method and path.
    std::size_t requests_to(const std::string& method, const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : platform.requests()) {
            count += request.method == method && request.path() == path;
        }
        return count;
    }

    /// The requests with this method and path, in order.
    std::vector<platform_api::testing::RecordedRequest> requests_of(const std::string& method,
                                                                    const std::string& path) const {
        std::vector<platform_api::testing::RecordedRequest> out;
        for (auto& request : platform.requests()) {
            if (request.method == method && request.path() == path) out.push_back(request);
        }
        return out;
    }

    /// The line feed's ring as one text, a line feed after each line.
    std::string feed_text() const {
        std::string text;
        for (const auto& line : room.feed.ring) text += line + "\n";
        return text;
    }

    platform_api::testing::FakePlatform platform;
    boost::asio::io_context io;
    GameFolder folder;
    Room room;
    ServerOptions options;
    std::unique_ptr<FakeBlocks> fakes = std::make_unique<FakeBlocks>();
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds elapsed{0};
    std::chrono::system_clock::time_point wall =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    std::uint32_t tick = 0;
    std::pair<net::EventSink, net::EventReceiver> channel = net::make_event_channel();
    std::map<net::ConnId, net::QueueReceiver<net::Outbound>> outs;
};

}  // namespace dravo::server::testing
