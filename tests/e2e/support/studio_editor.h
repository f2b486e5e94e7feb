#pragma once
// The studio side of a test game client: the next studio answer within a bound, skipping the
// server's other messages, and the next answer of one type.

#include <gtest/gtest.h>

#include <chrono>
#include <expected>
#include <string>
#include <variant>

#include "tests/e2e/support/game_client.h"

namespace e2e {

/// Sends one studio request.
inline void send_studio(GameClient& client, dravo::net::StudioRequest request) {
    ASSERT_TRUE(client.send(
        dravo::net::ClientMessage{dravo::net::ClientMessage::Studio{std::move(request)}}));
}

/// The next studio answer within `limit`, skipping other messages.
inline std::expected<dravo::net::StudioAnswer, std::string> next_studio_answer(
    GameClient& client, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        auto message = client.next(std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now()));
        if (!message) return std::unexpected(message.error());
        if (const auto* studio = std::get_if<dravo::net::server_msg::Studio>(&message->kind)) {
            return studio->answer;
        }
    }
    return std::unexpected(std::string("no studio answer"));
}

/// The studio answers until one of type T, within `limit`.
template <class T>
std::expected<T, std::string> studio_answer_of(GameClient& client,
                                               std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        auto next =
            next_studio_answer(client, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           end - std::chrono::steady_clock::now()));
        if (!next) return std::unexpected(next.error());
        if (const T* found = std::get_if<T>(&*next)) return *found;
    }
    return std::unexpected(std::string("not in time"));
}

}  // namespace e2e
