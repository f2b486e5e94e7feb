#pragma once
// A game client for end-to-end tests: one WebSocket connection to a game server on 127.0.0.1,
// client messages encoded and server messages decoded with the wire codec, every wait bounded.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/server_message.h"

namespace e2e {

/// What a join brought: the Welcome and the whole bundle it announced.
struct Joined {
    dravo::net::server_dto::Welcome welcome;
    std::vector<std::uint8_t> bundle;
};

class GameClient {
  public:
    /// Connects to `url` ("ws://127.0.0.1:port") and makes the WebSocket handshake.
    static std::expected<std::unique_ptr<GameClient>, std::string> connect(const std::string& url);
    ~GameClient();

    /// Encodes and sends one message; the error text when that fails.
    std::expected<void, std::string> send(const dravo::net::ClientMessage& message);

    /// Sends `bytes` as they stand in one message, a text one when `text` (for clients that
    /// break the protocol); the error text when that fails.
    std::expected<void, std::string> send_bytes(std::span<const std::uint8_t> bytes, bool text);

    /// Sends a Close with `code` and waits for the server's answering Close, within ten seconds.
    std::expected<void, std::string> close(std::uint16_t code);

    /// The next server message within `limit`: the reason when none came or it did not decode.
    std::expected<dravo::net::ServerMessageDto, std::string> next(std::chrono::milliseconds limit);

    /// The next server message if one comes within `limit`, none when none came (the read goes
    /// on and the connection stays usable); the reason when the read failed or did not decode.
    std::expected<std::optional<dravo::net::ServerMessageDto>, std::string> poll(
        std::chrono::milliseconds limit);

    /// Sends `Join` with `name` and reads the Welcome and every bundle chunk it announced (in
    /// order, without gaps), skipping other messages, within `limit`.
    std::expected<Joined, std::string> join(const std::string& name,
                                            std::chrono::milliseconds limit);

    struct Impl;

  private:
    explicit GameClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
