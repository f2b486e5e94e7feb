#pragma once
// A room built on a fixture folder whose sessions the test makes directly (joined players,
// spectators) on real connection handles, for the tests of the room tick.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dravo/dravo-server/tests/room_lane.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/room.h"
#include "dravo/dravo-server/tests/server_fixture.h"

namespace dravo::server::testing {

/// A starter's own folder, as `init` copies it (without the blank starter's greeting scripts
/// and the editor files), named from the server tests' fixtures folder.
inline std::string starter_fixture(const std::string& starter) {
    return "../../../../apps/cli/commands/local/starters/" + starter;
}

/// Gives a game folder's manifest a bots block that fills the room to three players, unless it
/// has a bots block of its own.
inline void fill_to_three(const std::filesystem::path& dir) {
    const std::filesystem::path manifest = dir / "tovlen.toml";
    std::ifstream in(manifest);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.find("\n[blocks.bots]") != std::string::npos) return;
    std::ofstream(manifest, std::ios::app)
        << "\n[blocks.bots]\nversion = \"1\"\n[blocks.bots.settings]\nfill_to = 3\n";
}

/// A room on a copy of a fixture folder, changed by `edit` before it loads, with the room seed
/// 1 unless told.
struct TickRoom {
    explicit TickRoom(const std::string& name = "tiny", std::uint64_t seed = 1,
                      const std::function<void(const std::filesystem::path&)>& edit = {})
        : folder(name) {
        if (edit) edit(folder.path());
        auto built = room_new(folder.load(), folder.path(), seed, std::nullopt, false, true,
                              testing::room_test_lane());
        EXPECT_TRUE(built);
        if (built) room = std::move(*built);
    }

    /// A new session with a real connection handle; its queues are kept here.
    net::ConnId connect() {
        auto registration = net::register_connection(sink, std::nullopt, false);
        auto event = events.try_take();
        auto& connected = std::get<net::NetEvent::Connected>(event->kind);
        Session session;
        session.handle = std::move(connected.handle);
        room.sessions[registration.conn] = std::move(session);
        outs[registration.conn] = std::move(registration.out);
        return registration.conn;
    }

    /// A session joined as a player of that name (and account).
    net::ConnId join(const std::string& name, std::optional<std::int64_t> account = {}) {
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
        return conn;
    }

    /// A session watching as a spectator.
    net::ConnId spectate(const std::string& name) {
        const net::ConnId conn = connect();
        room.sessions[conn].spectator = name;
        return conn;
    }

    /// The messages queued for the connection since the last call, decoded, with their path.
    std::vector<std::pair<net::Delivery, net::ServerMessageDto>> sent(net::ConnId conn) {
        std::vector<std::pair<net::Delivery, net::ServerMessageDto>> out;
        while (auto item = outs[conn].try_take()) {
            auto decoded = net::decode_server_message(item->joined());
            EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error());
            if (decoded) out.emplace_back(item->kind, std::move(*decoded));
        }
        return out;
    }

    /// The line feed's ring as one text, a line feed after each line.
    std::string feed_text() const {
        std::string text;
        for (const auto& line : room.feed.ring) text += line + "\n";
        return text;
    }

    GameFolder folder;
    Room room;
    std::pair<net::EventSink, net::EventReceiver> channel = net::make_event_channel();
    net::EventSink& sink = channel.first;
    net::EventReceiver& events = channel.second;
    std::map<net::ConnId, net::QueueReceiver<net::Outbound>> outs;
};

}  // namespace dravo::server::testing
