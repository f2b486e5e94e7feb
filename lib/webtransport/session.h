#pragma once
// WebTransport sessions over HTTP/3 on QUIC, server and client roles. One QUIC connection
// carries one session: the client's extended CONNECT request, then client-opened
// bidirectional streams and datagrams. All objects live on one single-threaded executor.

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/base/error.h"
#include "lib/webtransport/qpack.h"

namespace webtransport {

class Connection;

/// The head of a client's session request (an extended CONNECT).
struct SessionRequest {
    std::string authority;
    std::string path;
    std::optional<std::string> origin;  ///< the Origin header, when sent
    FieldList fields;                   ///< every field, pseudo-headers included
};

/// Bytes a write hands over: without a copy when `keep` holds them alive (until the peer has
/// acknowledged them), else copied.
struct SharedPiece {
    std::shared_ptr<const void> keep;
    std::span<const std::uint8_t> bytes;
};

/// What one stream read gave.
struct StreamRead {
    enum class Status { data, end, error };
    Status status = Status::error;
    std::size_t size = 0;  ///< bytes read, for `data`
};

/// How a connection ended.
struct CloseInfo {
    bool by_peer = false;      ///< the peer closed it (else this side, or an idle time-out)
    bool application = false;  ///< an application close (else a transport one)
    bool idle = false;         ///< it timed out without a close
    std::uint64_t code = 0;
    std::string reason;
};

/// One bidirectional stream of a session.
class Stream {
  public:
    Stream() = default;
    Stream(std::shared_ptr<Connection> connection, std::int64_t id);

    /// QUIC stream id.
    std::int64_t id() const { return id_; }
    /// Waits for bytes, the end of the peer's data, or a failure (reset, connection lost).
    /// Cancellation leaves every byte unread.
    boost::asio::awaitable<StreamRead> read(std::span<std::uint8_t> into);
    /// What a read would give now, without waiting; none when it would wait.
    std::optional<StreamRead> try_read(std::span<std::uint8_t> into);
    /// Waits until a read would not wait, or until the wait is cancelled.
    boost::asio::awaitable<void> wait_readable();
    /// Waits until every byte is handed to QUIC; false when the stream or connection failed.
    boost::asio::awaitable<bool> write(std::span<const std::uint8_t> bytes);
    /// `write` of the pieces' bytes in order, each kept (not copied) where it says so.
    boost::asio::awaitable<bool> write(std::span<const SharedPiece> pieces);
    /// Ends the send half and waits until the peer acknowledged everything or stopped the
    /// stream; false when the connection failed first.
    boost::asio::awaitable<bool> finish();

  private:
    std::shared_ptr<Connection> connection_;
    std::int64_t id_ = -1;
};

/// A WebTransport session and its QUIC connection. Dropping it closes the connection with
/// application code 0 when it is still open.
class Session {
  public:
    explicit Session(std::shared_ptr<Connection> connection);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Server: waits for the client's session request.
    boost::asio::awaitable<base::Result<SessionRequest>> next_request();
    /// Server: answers the session request with success.
    base::Result<void> accept_request();
    /// Server: waits for the client's first bidirectional stream of the session.
    boost::asio::awaitable<base::Result<Stream>> accept_stream();
    /// Client: opens a bidirectional stream of the session.
    boost::asio::awaitable<base::Result<Stream>> open_stream();
    /// Client: waits for the next datagram of the session; none once the connection ended.
    boost::asio::awaitable<std::optional<std::vector<std::uint8_t>>> receive_datagram();

    /// Sends `payload` as one datagram of the session at once; false when it cannot go
    /// (the peer takes no datagrams, it is too large for the path, congestion, closed).
    bool send_datagram(std::span<const std::uint8_t> payload);
    /// `send_datagram` of the pieces' bytes in order, gathered without a copy.
    bool send_datagram(std::span<const std::span<const std::uint8_t>> pieces);
    /// Closes the connection with an application error code and a reason.
    void close(std::uint64_t code, std::string_view reason);
    /// Waits until the connection has ended.
    boost::asio::awaitable<void> wait_closed();
    /// How the connection ended, once it has.
    std::optional<CloseInfo> close_info() const;
    /// The peer's UDP address.
    boost::asio::ip::udp::endpoint remote_endpoint() const;

  private:
    std::shared_ptr<Connection> connection_;
};

/// QUIC transport parameters of both roles.
struct QuicLimits {
    std::uint64_t max_data = 4 * 1024 * 1024;        ///< connection receive window (bytes)
    std::uint64_t max_stream_data = 1024 * 1024;     ///< per-stream receive window (bytes)
    std::uint64_t max_streams_bidi = 100;            ///< peer-opened bidirectional streams
    std::uint64_t max_streams_uni = 100;             ///< peer-opened unidirectional streams
    std::uint64_t idle_timeout_ms = 30'000;          ///< QUIC idle time-out (ms)
    std::uint64_t max_datagram_frame_size = 65'535;  ///< 0 refuses datagrams (bytes)
    /// Server: a handshake not done by then is dropped without a trace (ms).
    std::uint64_t handshake_timeout_ms = 10'000;
    /// Server: handshakes kept at once; past it a client's first Initial gets a Retry, and only
    /// a client that comes back with the Retry's token (so owns its address) gets a handshake.
    std::size_t max_handshakes = 256;
};

struct Certificate;

/// A QUIC server endpoint on one UDP socket that accepts WebTransport sessions. A datagram
/// that is no first Initial it can read leaves no state behind.
class Endpoint {
  public:
    /// Binds `address` and starts receiving; `certificate` serves the TLS handshakes.
    static base::Result<std::shared_ptr<Endpoint>> bind(
        boost::asio::any_io_executor executor, const boost::asio::ip::udp::endpoint& address,
        const Certificate& certificate, const QuicLimits& limits = {});
    virtual ~Endpoint() = default;

    /// Waits for the next incoming connection (before its handshake completes).
    virtual boost::asio::awaitable<std::unique_ptr<Session>> accept() = 0;
    /// The bound address.
    virtual base::Result<boost::asio::ip::udp::endpoint> local_endpoint() const = 0;
    /// Serves `certificate` to connections that arrive from now on; open ones keep theirs.
    virtual base::Result<void> set_certificate(const Certificate& certificate) = 0;
    /// Stops receiving and closes the socket.
    virtual void close() = 0;
    /// Handshake states alive now: connections this endpoint made that have not finished their
    /// handshake and are not yet freed.
    virtual std::size_t handshakes() const = 0;
};

/// What a client connection asks for.
struct ClientOptions {
    std::array<std::uint8_t, 32> certificate_sha256{};  ///< the only certificate accepted
    std::string authority = "localhost";
    std::string path = "/";
    std::optional<std::string> origin;
    bool send_request = true;  ///< false stops after the QUIC and HTTP/3 set-up
    QuicLimits limits;
};

/// Connects to a WebTransport server and opens a session (unless `send_request` is off).
boost::asio::awaitable<base::Result<std::unique_ptr<Session>>> connect(
    boost::asio::any_io_executor executor, boost::asio::ip::udp::endpoint server,
    ClientOptions options);

}  // namespace webtransport
