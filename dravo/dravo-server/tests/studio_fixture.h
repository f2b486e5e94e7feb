#pragma once
// Pieces of the reload and studio tests: a room on a fixture folder, clients that connect to
// it (and join it as players) through the room's own message handling, file edits whose
// change every scan sees, and the room's recent console lines.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-server/tests/room_lane.h"
#include "dravo/dravo-server/tests/room_fixture.h"

namespace dravo::server::testing {

/// A room on the folder as it is now.
inline Room make_room(const GameFolder& folder) {
    auto room = room_new(folder.load(), folder.path(), 1, std::nullopt, false, true,
                         testing::room_test_lane());
    EXPECT_TRUE(room) << (room ? "" : room.error().front());
    return room ? std::move(*room) : Room{};
}

/// Connects a client from 127.0.0.1; with `join` it also joins as a player (its welcome and
/// bundle are taken, so that the test reads only what follows). A hosted room needs the
/// decoder of `accept_test_tickets`.
inline TestClient connect_client(Room& room, bool join) {
    // One channel for the whole test program, so that connection numbers never repeat.
    static auto channel = net::make_event_channel();
    auto& [sink, events] = channel;
    TestClient client{
        net::register_connection(sink, std::array<std::uint8_t, 4>{127, 0, 0, 1}, false)};
    const auto pump = [&] {
        while (auto event = events.try_take()) handle_client_message(room, std::move(*event));
    };
    pump();
    if (join) {
        net::ClientMessage::Join message;
        message.version = 56;
        message.name = "player" + std::to_string(client.reg.conn);
        if (room.hosted) {
            // A hosted room takes tickets only: "{account}" for the test's ticket decoder.
            const std::string ticket = std::to_string(client.reg.conn);
            message.ticket = std::vector<std::uint8_t>(ticket.begin(), ticket.end());
        }
        net::post_message(sink, client.reg.conn, net::ClientMessage{message});
        pump();
        EXPECT_TRUE(room.sessions.at(client.reg.conn).player);
        client.take();
    }
    return client;
}

/// Makes a hosted room take the tickets `connect_client` sends: the account in decimal.
inline void accept_test_tickets(HostedState& hosted) {
    hosted.server_id = "s1";
    hosted.decode_ticket =
        [](std::span<const std::uint8_t> bytes) -> std::expected<TicketClaims, TicketError> {
        const std::string text(bytes.begin(), bytes.end());
        TicketClaims ticket;
        ticket.account_id = std::stoll(text);
        ticket.shown_name = "player" + text;
        ticket.handle = "p" + text;
        ticket.server_id = "s1";
        ticket.age_band = "adult";
        ticket.expires = std::numeric_limits<std::int64_t>::max();
        return ticket;
    };
}

/// Writes `text` to `path` (folders made) and moves its modification time on by `age_step`,
/// so that a rewrite within one clock tick still shows as a change.
inline void write_file(const std::filesystem::path& path, const std::string& text,
                       std::chrono::seconds age_step = std::chrono::seconds(1)) {
    std::filesystem::create_directories(path.parent_path());
    const bool existed = std::filesystem::exists(path);
    const auto before = existed ? std::filesystem::last_write_time(path)
                                : std::filesystem::file_time_type::clock::now();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(path, before + age_step);
}

/// How many of the room's recent console lines start with `prefix`.
inline std::size_t lines_starting(const Room& room, const std::string& prefix) {
    std::size_t count = 0;
    for (const std::string& line : room.feed.ring) count += line.starts_with(prefix);
    return count;
}

/// A PNG header as the package loader reads it: signature, IHDR and a 2x2 size.
inline std::string png_bytes(char shade) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 21);
    bytes += std::string(4, shade);
    return bytes;
}

}  // namespace dravo::server::testing
