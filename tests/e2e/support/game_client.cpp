/*
 * Drives one Beast WebSocket connection from blocking calls with time limits, running the io
 * context on the caller's thread only while a call waits. Connecting, writing and closing go
 * through `run`, which starts one operation and pumps handlers until it ends or time is up.
 * Reading goes through `read_within`, whose pending read outlives a wait that ran out. `poll`
 * decodes what such a read brought, `next` turns silence into an error, and `join` builds on
 * `send` and `next` to collect the Welcome and its bundle.
 */
#include "tests/e2e/support/game_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <optional>
#include <regex>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/codec/codec_server.h"

namespace e2e {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr std::uint16_t protocol_version = 56;
}

// `io` is declared before `ws` because the stream is built on it and must be destroyed first.
struct GameClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    // The read under way: one at a time, its outcome kept here until taken, so that a wait
    // that runs out leaves the read going and the connection usable.
    bool reading = false;
    // May turn true while `run` is pumping a write, since both share one context. The next
    // `read_within` then finds the message already there.
    bool read_done = false;
    beast::error_code read_error;

    // Runs `start(done)` and the context until done or the time is up; the error, if any.
    template <class Start>
    std::optional<std::string> run(std::chrono::milliseconds limit, Start start) {
        // Shared with the handler, which can still run in a later call after this one gave up,
        // when plain locals would be gone.
        auto finished = std::make_shared<bool>(false);
        auto result = std::make_shared<beast::error_code>();
        // Set before the start, because the deadline applies to operations begun after it.
        beast::get_lowest_layer(ws).expires_after(limit);
        // The trailing pack lets one handler serve operations that also pass a value, such as a
        // write's byte count.
        start([finished, result](beast::error_code ec, auto&&...) {
            *finished = true;
            *result = ec;
        });
        // A context that ran out of work stays stopped and would return at once without this.
        io.restart();
        while (!*finished && io.run_one_for(limit) > 0) {
        }
        // Clears the deadline so that it does not cut off a later read that may wait longer.
        if (*finished) beast::get_lowest_layer(ws).expires_never();
        if (!*finished) return "no answer in time";
        if (*result) return result->message();
        return std::nullopt;
    }

    // Waits up to `limit` for the read under way (started when none is): whether it ended.
    bool read_within(std::chrono::milliseconds limit) {
        // A read left over from an earlier call is joined, not doubled, as the stream allows one
        // at a time. The buffer is emptied only for a new read, since Beast appends to what it
        // holds.
        if (!reading) {
            buffer.clear();
            reading = true;
            read_done = false;
            // Captures `this`, so the Impl must keep its address; the owning unique_ptr can move
            // without moving it.
            ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
                read_done = true;
                read_error = ec;
            });
        }
        const auto end = std::chrono::steady_clock::now() + limit;
        io.restart();
        // What has already come is taken even when no time is left.
        while (!read_done && io.poll_one() > 0) {
        }
        // One message can take several handlers, all measured against the same `end`, so their sum
        // stays within the limit.
        while (!read_done && std::chrono::steady_clock::now() < end && io.run_one_until(end) > 0) {
        }
        // After a timeout `reading` stays true, which is how the next call knows to go on with the
        // same read.
        if (read_done) reading = false;
        return read_done;
    }
};

GameClient::GameClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because the unique_ptr needs the complete Impl to delete it.
GameClient::~GameClient() = default;

std::expected<std::unique_ptr<GameClient>, std::string> GameClient::connect(
    const std::string& url) {
    std::smatch match;
    if (!std::regex_match(url, match, std::regex(R"(ws://([0-9.]+):(\d+))"))) {
        return std::unexpected("not a ws:// address: " + url);
    }
    auto impl = std::make_unique<Impl>();
    const tcp::endpoint endpoint(asio::ip::make_address(match[1].str()),
                                 static_cast<std::uint16_t>(std::stoi(match[2])));
    constexpr auto limit = std::chrono::seconds(10);
    if (auto failed = impl->run(limit, [&](auto done) {
            beast::get_lowest_layer(impl->ws).async_connect(endpoint, done);
        })) {
        return std::unexpected("connecting: " + *failed);
    }
    const std::string host = match[1].str() + ":" + match[2].str();
    if (auto failed =
            impl->run(limit, [&](auto done) { impl->ws.async_handshake(host, "/", done); })) {
        return std::unexpected("WebSocket handshake: " + *failed);
    }
    beast::get_lowest_layer(impl->ws).expires_never();
    // The stream keeps this mode for later messages, and `send` relies on it.
    impl->ws.binary(true);
    return std::unique_ptr<GameClient>(new GameClient(std::move(impl)));
}

std::expected<void, std::string> GameClient::send(const dravo::net::ClientMessage& message) {
    auto bytes = dravo::net::encode_client_message(message);
    if (!bytes) return std::unexpected("encoding: " + bytes.error());
    if (auto failed = impl_->run(std::chrono::seconds(10), [&](auto done) {
            impl_->ws.async_write(asio::buffer(*bytes), done);
        })) {
        return std::unexpected("sending: " + *failed);
    }
    return {};
}

std::expected<void, std::string> GameClient::send_bytes(std::span<const std::uint8_t> bytes,
                                                        bool text) {
    impl_->ws.text(text);
    auto failed = impl_->run(std::chrono::seconds(10), [&](auto done) {
        impl_->ws.async_write(asio::buffer(bytes.data(), bytes.size()), done);
    });
    // Restored before the error check, so the next `send` is binary again whether or not this one
    // failed.
    impl_->ws.binary(true);
    if (failed) return std::unexpected("sending: " + *failed);
    return {};
}

std::expected<void, std::string> GameClient::close(std::uint16_t code) {
    if (auto failed = impl_->run(std::chrono::seconds(10), [&](auto done) {
            impl_->ws.async_close(websocket::close_reason(code), done);
        })) {
        return std::unexpected("closing: " + *failed);
    }
    return {};
}

// A timeout is told apart from a failure: nullopt means the read is still going, an error means it
// ended badly or the bytes did not decode.
std::expected<std::optional<dravo::net::ServerMessageDto>, std::string> GameClient::poll(
    std::chrono::milliseconds limit) {
    if (!impl_->read_within(limit)) return std::nullopt;
    if (impl_->read_error) return std::unexpected("reading: " + impl_->read_error.message());
    // A flat buffer is contiguous, so one span covers the whole message.
    const auto data = impl_->buffer.cdata();
    return dravo::net::decode_server_message(
        std::span(static_cast<const std::uint8_t*>(data.data()), data.size()));
}

// After its timeout error the read is still under way, so a later call can return the late
// message.
std::expected<dravo::net::ServerMessageDto, std::string> GameClient::next(
    std::chrono::milliseconds limit) {
    auto message = poll(limit);
    if (!message) return std::unexpected(message.error());
    if (!*message) return std::unexpected(std::string("reading: no answer in time"));
    return std::move(**message);
}

std::expected<Joined, std::string> GameClient::join(const std::string& name,
                                                    std::chrono::milliseconds limit) {
    using namespace dravo::net;
    if (auto sent = send({ClientMessage::Join{protocol_version, name}}); !sent) {
        return std::unexpected(sent.error());
    }
    // One deadline covers the whole join, however many chunks arrive.
    const auto end = std::chrono::steady_clock::now() + limit;
    auto left = [&] {
        // With 30 s allowed and 12 s gone, 18 s are left. Past the end it stays at 1 ms, so
        // messages already waiting are still taken.
        return std::max(std::chrono::milliseconds(1),
                        std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now()));
    };
    std::optional<Joined> joined;
    // A Welcome that announces 0 bytes ends the loop at once, with an empty bundle.
    while (!joined || joined->bundle.size() < joined->welcome.bundle_len) {
        auto message = next(left());
        if (!message) return std::unexpected(message.error());
        if (auto* kick = std::get_if<server_msg::Kick>(&message->kind)) {
            return std::unexpected("kicked: " + kick->reason);
        }
        if (auto* welcome = std::get_if<server_dto::Welcome>(&message->kind)) {
            if (joined) return std::unexpected("a second Welcome");
            joined = Joined{*welcome, {}};
        } else if (auto* chunk = std::get_if<server_msg::BundleChunk>(&message->kind)) {
            if (!joined) return std::unexpected("a bundle chunk before the Welcome");
            // After 1000 bytes the next chunk must start at 1000; a repeat at 0 or a gap up to
            // 1500 ends the join.
            if (chunk->offset != joined->bundle.size()) {
                return std::unexpected("a bundle chunk at " + std::to_string(chunk->offset) +
                                       " after " + std::to_string(joined->bundle.size()) +
                                       " bytes");
            }
            joined->bundle.insert(joined->bundle.end(), chunk->data.begin(), chunk->data.end());
        }
    }
    // The last chunk can overshoot: with 1500 announced and 1000 held, one of 600 ends the loop at
    // 1600.
    if (joined->bundle.size() != joined->welcome.bundle_len) {
        return std::unexpected("the bundle overran its announced length");
    }
    return *joined;
}

}  // namespace e2e
