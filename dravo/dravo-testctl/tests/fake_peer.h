#pragma once
// A scripted WebSocket peer for tests on 127.0.0.1: connects to a path, sends binary or text
// messages and reads what comes back, every step bounded in time. Used as a fake test tool or
// test client against a real hub.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravo::testctl::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

/// How a read ended.
struct PeerRead {
    enum Kind { Binary, Closed, Ended, TimedOut } kind = TimedOut;
    std::vector<std::uint8_t> bytes;
    std::uint16_t code = 0;
    std::string reason;
};

class FakePeer {
  public:
    FakePeer() : ws_(io_) {}

    /// Connects and performs the handshake on `path`; false when either fails.
    bool open(std::uint16_t port, const std::string& path) {
        bool ok = false;
        run([&](auto done) {
            beast::get_lowest_layer(ws_).async_connect(
                tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                [&, done](beast::error_code ec) {
                    if (ec) return done();
                    ws_.async_handshake("127.0.0.1", path, [&, done](beast::error_code ec2) {
                        ok = !ec2;
                        done();
                    });
                });
        });
        if (ok) {
            ws_.read_message_max(0);
            ws_.binary(true);
        }
        return ok;
    }

    /// Connects without a WebSocket handshake.
    bool open_tcp(std::uint16_t port) {
        bool ok = false;
        run([&](auto done) {
            beast::get_lowest_layer(ws_).async_connect(
                tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                [&, done](beast::error_code ec) {
                    ok = !ec;
                    done();
                });
        });
        return ok;
    }

    void send(const std::vector<std::uint8_t>& bytes) {
        ws_.binary(true);
        run([&](auto done) {
            ws_.async_write(asio::buffer(bytes),
                            [done](beast::error_code, std::size_t) { done(); });
        });
    }

    void send_text(const std::string& text) {
        ws_.text(true);
        run([&](auto done) {
            ws_.async_write(asio::buffer(text), [done](beast::error_code, std::size_t) { done(); });
        });
        ws_.binary(true);
    }

    /// Closes from this side with `code` and `reason`.
    void close(std::uint16_t code = 1000, const std::string& reason = "") {
        run([&](auto done) {
            ws_.async_close(
                websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                [done](beast::error_code) { done(); });
        });
    }

    /// The next message, the close, the end of the stream, or nothing within `limit`.
    PeerRead read(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        PeerRead out;
        buffer_.clear();
        const bool finished = run(
            [&](auto done) {
                ws_.async_read(buffer_, [&, done](beast::error_code ec, std::size_t) {
                    if (!ec) {
                        out.kind = PeerRead::Binary;
                        const auto data = buffer_.cdata();
                        const auto* b = static_cast<const std::uint8_t*>(data.data());
                        out.bytes.assign(b, b + data.size());
                    } else if (ec == websocket::error::closed) {
                        out.kind = PeerRead::Closed;
                        out.code = static_cast<std::uint16_t>(ws_.reason().code);
                        out.reason = std::string(ws_.reason().reason.c_str());
                    } else {
                        out.kind = PeerRead::Ended;
                    }
                    done();
                });
            },
            limit);
        if (!finished) out.kind = PeerRead::TimedOut;
        return out;
    }

    /// Reads raw bytes of the TCP stream until it ends or `limit` passes, keeping them in
    /// `seen` if given; true when it ended.
    bool raw_until_end(std::chrono::milliseconds limit, std::vector<std::uint8_t>* seen = nullptr) {
        bool ended = false;
        std::vector<std::uint8_t> sink(4096);
        const bool finished = run(
            [&](auto done) {
                auto step = std::make_shared<std::function<void()>>();
                *step = [&, done, step] {
                    beast::get_lowest_layer(ws_).async_read_some(
                        asio::buffer(sink), [&, done, step](beast::error_code ec, std::size_t n) {
                            if (seen)
                                seen->insert(seen->end(), sink.begin(),
                                             sink.begin() + static_cast<std::ptrdiff_t>(n));
                            if (ec) {
                                ended = true;
                                *step = nullptr;
                                return done();
                            }
                            (*step)();
                        });
                };
                (*step)();
            },
            limit);
        return finished && ended;
    }

    /// Writes raw bytes on the TCP stream.
    void raw_write(const std::string& bytes) {
        run([&](auto done) {
            asio::async_write(beast::get_lowest_layer(ws_), asio::buffer(bytes),
                              [done](beast::error_code, std::size_t) { done(); });
        });
    }

    /// Shuts the socket from any thread: a read under way ends.
    void shut_from_any_thread() {
        asio::post(io_, [this] {
            beast::error_code ignored;
            beast::get_lowest_layer(ws_).socket().close(ignored);
        });
    }

  private:
    // Runs one operation to its end, at most `limit`; past it the socket is closed and the
    // operation completes with an error. False when the limit passed.
    template <class Start>
    bool run(Start&& start, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        bool done = false;
        io_.restart();
        start([&done] { done = true; });
        io_.run_for(limit);
        if (done) return true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        io_.restart();
        io_.run_for(std::chrono::milliseconds(1000));
        return false;
    }

    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
};

}  // namespace dravo::testctl::testing
