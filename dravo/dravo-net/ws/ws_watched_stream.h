#pragma once
// The layer under every WebSocket, served or opened (it pulls in Beast): it passes every byte
// between Beast and the TCP or TLS stream below unchanged, and once watching is switched on it
// reads the peer's frame headers (FrameWatch), so that a frame declared too large is known as
// its header arrives instead of when its payload has come (or never). A frame that breaks the
// protocol never reaches Beast, which would answer it with a Close: the bytes before it do,
// and then every read fails with `errc::protocol_error`, which Beast reports as it stands.
// Nor does a text message, which Beast would check and, as bad text, answer with a Close of its
// own: from its frame on, what arrives is read and discarded until the stream ends or fails,
// so that the connection can close with its own code while Beast's read waits. The game
// server's connections, the test-control hub's and the test runner's all refuse text this way.

#include <algorithm>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <boost/system/errc.hpp>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "dravo/dravo-net/ws/ws_frame_watch.h"

namespace dravo::net {

template <class Next>
class WatchedStream {
  public:
    using executor_type = typename Next::executor_type;
    using next_layer_type = Next;

    template <class... Args>
    explicit WatchedStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

    executor_type get_executor() noexcept { return next_.get_executor(); }
    Next& next_layer() noexcept { return next_; }
    const Next& next_layer() const noexcept { return next_; }

    /// From now on, reads the frame headers of `sender` (a server's watch of its client, or a
    /// client's of its server); `refused` runs once, inside a read's completion, when a
    /// declared length passes `limit` or a text message starts. A client switches watching on
    /// before its handshake, with `after_http_head`: the server's answer passes unread.
    void watch(std::uint64_t limit, std::function<void()> refused,
               FrameSender sender = FrameSender::client, bool after_http_head = false) {
        watch_.emplace(limit, sender, after_http_head);
        refused_ = std::move(refused);
    }

    /// A declared length passed the limit, or a text message started.
    bool refused() const { return watch_ && (watch_->oversized() || watch_->text()); }

    /// A text message started, and it and everything after it are held back.
    bool text() const { return watch_ && watch_->text(); }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(
            ReadOp<Buffers>{*this, buffers}, token, next_);
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return next_.async_write_some(buffers, std::forward<Token>(token));
    }

  private:
    template <class Buffers>
    struct ReadOp {
        WatchedStream& stream;
        Buffers buffers;
        enum class Step { start, reading, refusing, discarding } step = Step::start;

        template <class Self>
        void operator()(Self& self, boost::beast::error_code ec = {}, std::size_t size = 0) {
            switch (step) {
                case Step::start:
                    if (stream.broken()) {
                        step = Step::refusing;
                        boost::asio::post(stream.get_executor(), std::move(self));
                        return;
                    }
                    step = stream.text() ? Step::discarding : Step::reading;
                    stream.next_.async_read_some(buffers, std::move(self));
                    return;
                case Step::reading: {
                    const std::size_t passed = stream.seen(buffers, size);
                    if (passed == 0 && stream.broken()) return self.complete(breach(), 0);
                    if (passed == 0 && stream.text() && !ec) {
                        step = Step::discarding;
                        stream.next_.async_read_some(buffers, std::move(self));
                        return;
                    }
                    return self.complete(ec, passed);
                }
                case Step::refusing:
                    return self.complete(breach(), 0);
                case Step::discarding:
                    // Nothing read from here on reaches Beast.
                    if (ec) return self.complete(ec, 0);
                    stream.next_.async_read_some(buffers, std::move(self));
                    return;
            }
        }
    };

    static boost::beast::error_code breach() {
        return make_error_code(boost::system::errc::protocol_error);
    }

    bool broken() const { return watch_ && watch_->broken(); }

    // Feeds the bytes read to the watch; how many of them go on to Beast.
    template <class Buffers>
    std::size_t seen(const Buffers& buffers, std::size_t size) {
        if (!watch_ || watch_->oversized() || size == 0) return size;
        std::size_t passed = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers) && passed < size; ++it) {
            const boost::asio::const_buffer piece(*it);
            const std::size_t take = std::min(size - passed, piece.size());
            const std::size_t fed =
                watch_->feed(std::span(static_cast<const std::uint8_t*>(piece.data()), take));
            passed += fed;
            if (watch_->broken()) return passed;
            if (watch_->text()) {
                if (refused_) std::exchange(refused_, {})();
                return passed;
            }
            if (watch_->oversized()) {
                if (refused_) std::exchange(refused_, {})();
                return size;
            }
        }
        return passed;
    }

    Next next_;
    std::optional<FrameWatch> watch_;
    std::function<void()> refused_;
};

/// Beast's closing of the stream under a WebSocket reaches through to the layer below.
template <class Next>
void teardown(boost::beast::role_type role, WatchedStream<Next>& stream,
              boost::beast::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, WatchedStream<Next>& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace dravo::net
