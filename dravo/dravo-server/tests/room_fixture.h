#pragma once
// A room on a fixture game folder with connections registered on an in-process event sink: a
// test connects clients, hands the room their messages and reads what each client was sent.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-server/tests/room_lane.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/tests/server_fixture.h"

namespace dravo::server::testing {

/// The client side of one registered connection.
struct TestClient {
    net::Registration reg;

    /// Every message queued since the last call, decoded.
    std::vector<net::ServerMessageDto> take() {
        std::vector<net::ServerMessageDto> out;
        while (auto item = reg.out.try_take()) {
            auto message = net::decode_server_message(item->joined());
            EXPECT_TRUE(message) << (message ? "" : message.error());
            if (message) out.push_back(std::move(*message));
        }
        return out;
    }
    /// The close the room asked for, if any.
    std::optional<std::string> close_reason() {
        auto request = reg.close.try_take();
        return request ? std::optional<std::string>(request->reason) : std::nullopt;
    }
};

/// The kick reasons among `messages`.
inline std::vector<std::string> kicks(const std::vector<net::ServerMessageDto>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) {
        if (const auto* kick = std::get_if<net::server_msg::Kick>(&m.kind))
            out.push_back(kick->reason);
    }
    return out;
}

/// The chat line texts among `messages`.
inline std::vector<std::string> chat_lines(const std::vector<net::ServerMessageDto>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) {
        const auto* remote = std::get_if<net::server_msg::Remote>(&m.kind);
        if (remote && remote->name == "ChatLine") out.push_back(*remote->values.at(1).as_str());
    }
    return out;
}

/// An IPv4 address.
inline net::IpAddress ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::array<std::uint8_t, 4>{a, b, c, d};
}

/// An IPv6 address from eight groups.
inline net::IpAddress ipv6(std::array<std::uint16_t, 8> groups) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
    }
    return bytes;
}

/// A room on a copy of a fixture folder, with a settable monotonic and wall clock.
class RoomTest : public ::testing::Test {
  protected:
    explicit RoomTest(const std::string& fixture = "tiny",
                      std::optional<std::string> studio_token = std::nullopt)
        : folder_(fixture), studio_token_(std::move(studio_token)) {}

    /// Changes the copied folder before the room is built from it.
    virtual void prepare_folder() {}

    void SetUp() override {
        prepare_folder();
        auto built = room_new(folder_.load(), folder_.path(), 1, studio_token_, false, true,
                              testing::room_test_lane());
        ASSERT_TRUE(built);
        room_ = std::move(*built);
        start_ = room_.started_at;
        room_.clocks.monotonic = [this] { return start_ + elapsed_; };
        room_.clocks.wall = [this] { return wall_; };
        auto [sink, events] = net::make_event_channel();
        sink_ = std::move(sink);
        events_ = std::move(events);
    }

    /// Registers a connection and hands its `Connected` event to the room.
    net::ConnId connect(std::optional<net::IpAddress> peer = ipv4(127, 0, 0, 1),
                        bool foreign_origin = false) {
        TestClient client{net::register_connection(sink_, peer, foreign_origin)};
        const net::ConnId conn = client.reg.conn;
        clients_.emplace(conn, std::move(client));
        pump();
        return conn;
    }
    /// Hands the room a message of `conn`.
    void send(net::ConnId conn, net::ClientMessage message) {
        net::post_message(sink_, conn, std::move(message));
        pump();
    }
    /// Joins `conn` with a name and the current protocol version.
    void join_as(net::ConnId conn, const std::string& name, std::uint16_t version = 56) {
        net::ClientMessage::Join join;
        join.version = version;
        join.name = name;
        send(conn, net::ClientMessage{join});
    }
    /// Every event waiting goes to the room.
    void pump() {
        while (auto event = events_.try_take()) handle_client_message(room_, std::move(*event));
    }
    TestClient& client(net::ConnId conn) { return clients_.at(conn); }

    // Makes the room hosted. Its tickets read "ok:{account}:{name}:{handle}[:{server}[:{age}]]"
    // ("bad" is malformed, "unsigned" fails the signature); the server id is "s1", the age
    // "adult" unless given, and every ticket expires at `expires_`.
    void make_hosted() {
        room_.hosted = HostedState{};
        room_.hosted->server_id = "s1";
        room_.hosted->decode_ticket =
            [this](
                std::span<const std::uint8_t> bytes) -> std::expected<TicketClaims, TicketError> {
            const std::string text(bytes.begin(), bytes.end());
            if (text == "unsigned") return std::unexpected(TicketError::NotSigned);
            if (!text.starts_with("ok:")) return std::unexpected(TicketError::Malformed);
            std::vector<std::string> parts;
            for (std::size_t start = 3;;) {
                const auto colon = text.find(':', start);
                parts.push_back(text.substr(start, colon - start));
                if (colon == std::string::npos) break;
                start = colon + 1;
            }
            TicketClaims ticket;
            ticket.account_id = std::stoll(parts.at(0));
            ticket.shown_name = parts.at(1);
            ticket.handle = parts.at(2);
            ticket.server_id = parts.size() > 3 ? parts[3] : "s1";
            ticket.age_band = parts.size() > 4 ? parts[4] : "adult";
            ticket.expires = expires_;
            return ticket;
        };
    }
    // Sends a join with the ticket's bytes.
    void join_with(net::ConnId conn, std::optional<std::string> ticket,
                   std::uint16_t version = 56) {
        net::ClientMessage::Join join;
        join.version = version;
        join.name = "ignored";
        if (ticket) join.ticket = std::vector<std::uint8_t>(ticket->begin(), ticket->end());
        send(conn, net::ClientMessage{join});
    }
    SessionPlayer& player(net::ConnId conn) { return *room_.sessions.at(conn).player; }

    GameFolder folder_;
    std::optional<std::string> studio_token_;
    Room room_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::milliseconds elapsed_{0};
    std::chrono::system_clock::time_point wall_ =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    net::EventSink sink_;
    net::EventReceiver events_;
    std::map<net::ConnId, TestClient> clients_;
    std::int64_t expires_ = 1'800'000'100;
};

}  // namespace dravo::server::testing
