#pragma once
// One QUIC connection with its HTTP/3 and WebTransport state (internal to this library).
// The ngtcp2 and GnuTLS objects sit behind `Native`, defined in native.h.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/base/error.h"
#include "lib/webtransport/frames.h"
#include "lib/webtransport/session.h"

namespace webtransport {

class TlsIdentity;

/// Bytes queued on a stream and kept until acknowledged: its own, or shared ones held alive.
struct OutChunk {
    std::vector<std::uint8_t> own;
    SharedPiece shared;

    std::span<const std::uint8_t> bytes() const {
        return shared.keep ? shared.bytes : std::span<const std::uint8_t>(own);
    }
    std::size_t size() const { return bytes().size(); }
};

/// Receive and send state of one QUIC stream.
struct StreamState {
    enum class Kind {
        unknown,       // a peer-opened stream whose first bytes have not told its kind yet
        request,       // the stream of an HTTP/3 request (the session's CONNECT)
        session_data,  // a WebTransport bidirectional stream of the session
        control_out,   // our HTTP/3 control stream
        control_in,    // the peer's HTTP/3 control stream
        discard,       // read and thrown away (QPACK streams of the peer)
        refused,       // reading stopped
    };
    Kind kind = Kind::unknown;
    std::int64_t id = -1;

    std::vector<std::uint8_t> in;  // received and not yet taken
    std::size_t in_pos = 0;
    bool fin_received = false;
    bool reset_received = false;
    bool closed = false;

    std::deque<OutChunk> out;       // sent chunks kept until acknowledged
    std::uint64_t out_base = 0;     // stream offset of out.front()
    std::uint64_t out_end = 0;      // stream offset after the last queued byte
    std::uint64_t out_written = 0;  // bytes handed to QUIC
    std::uint64_t out_acked = 0;    // contiguous bytes the peer acknowledged
    std::int64_t session_id = -1;   // the session a WebTransport stream names
    bool fin_wanted = false;
    bool fin_written = false;
    bool stop_received = false;
    bool blocked = false;  // flow-control blocked in the current flush

    std::span<const std::uint8_t> unread() const { return std::span(in).subspan(in_pos); }
};

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    enum class Role { server, client };
    struct Native;

    /// Sends one UDP datagram to `to`.
    using SendPacket = std::function<void(const boost::asio::ip::udp::endpoint& to,
                                          std::span<const std::uint8_t> bytes)>;
    /// Tells the server endpoint which connection ids route to this connection.
    struct Routing {
        std::function<void(const std::string& cid)> add;
        std::function<void(const std::string& cid)> remove;
        std::function<void()> ended;  // the connection may be forgotten
    };

    Connection(boost::asio::any_io_executor executor, Role role, SendPacket send,
               const QuicLimits& limits);
    ~Connection();

    /// Server: set up from the client's first Initial packet, whose header `header` (an
    /// `ngtcp2_pkt_hd`) the endpoint read. `original_dcid` (an `ngtcp2_cid`) is the client's
    /// first destination id when the packet carries a valid Retry token, else null. Fails,
    /// keeping nothing routed, when the packet does not decrypt.
    base::Result<void> init_server(std::span<const std::uint8_t> first_packet, const void* header,
                                   const void* original_dcid,
                                   const boost::asio::ip::udp::endpoint& local,
                                   const boost::asio::ip::udp::endpoint& remote,
                                   std::shared_ptr<const TlsIdentity> identity, Routing routing);
    /// Client: set up and send the first Initial.
    base::Result<void> init_client(const boost::asio::ip::udp::endpoint& local,
                                   const boost::asio::ip::udp::endpoint& remote,
                                   const ClientOptions& options);

    /// Feeds one received UDP datagram.
    void on_packet(std::span<const std::uint8_t> bytes, const boost::asio::ip::udp::endpoint& local,
                   const boost::asio::ip::udp::endpoint& remote);

    // Operations behind Session and Stream.
    boost::asio::awaitable<base::Result<SessionRequest>> next_request();
    base::Result<void> accept_request();
    boost::asio::awaitable<base::Result<std::int64_t>> accept_stream();
    boost::asio::awaitable<base::Result<std::int64_t>> open_stream();
    boost::asio::awaitable<base::Result<void>> wait_session_ready();  // client: 2xx seen
    boost::asio::awaitable<std::optional<std::vector<std::uint8_t>>> receive_datagram();
    bool send_datagram(std::span<const std::span<const std::uint8_t>> pieces);
    void close(std::uint64_t code, std::string_view reason);
    boost::asio::awaitable<void> wait_closed();
    boost::asio::awaitable<StreamRead> read(std::int64_t id, std::span<std::uint8_t> into);
    std::optional<StreamRead> try_read(std::int64_t id, std::span<std::uint8_t> into);
    boost::asio::awaitable<void> wait_readable(std::int64_t id);
    boost::asio::awaitable<bool> write(std::int64_t id, std::vector<OutChunk> chunks);
    boost::asio::awaitable<bool> finish(std::int64_t id);

    bool ended() const { return close_info_.has_value(); }
    bool handshake_done() const { return handshake_done_; }
    Native& native() { return *native_; }
    /// Runs when the connection is destroyed (the client closes its socket there).
    std::function<void()> on_destroy;
    const std::optional<CloseInfo>& close_info() const { return close_info_; }
    const boost::asio::ip::udp::endpoint& remote_endpoint() const { return remote_; }
    /// Client: the server's certificate must hash to this.
    const std::array<std::uint8_t, 32>& pinned_sha256() const { return pinned_; }

  private:
    // QUIC side (connection.cpp).
    void flush();
    void schedule_flush();
    void arm_timer();
    void on_timer();
    void fail_connection(int liberr);
    void send_close_packet(const void* error);  // an ngtcp2_connection_close_error
    /// Ends the connection; its ids stay routed for the closing period unless it ends silently.
    void finish_ending(CloseInfo info, bool linger = true);
    void notify();
    boost::asio::awaitable<bool> wait_change();
    StreamState& stream(std::int64_t id);
    StreamState* find_stream(std::int64_t id);
    void consume(StreamState& s, std::size_t n);
    void queue_send(StreamState& s, std::vector<std::uint8_t> bytes);
    void queue_send(StreamState& s, OutChunk chunk);
    void refuse_stream(StreamState& s, std::uint64_t h3_error);
    bool is_local_stream(std::int64_t id) const;
    static void install_callbacks(void* callbacks);

    // HTTP/3 and WebTransport side (connection_h3.cpp).
    void start_h3();
    void process_streams();
    void process_stream(StreamState& s);
    void process_unknown(StreamState& s);
    void process_control(StreamState& s);
    void process_request(StreamState& s);
    void on_request_headers(StreamState& s, std::span<const std::uint8_t> payload);
    void on_response_headers(std::span<const std::uint8_t> payload);
    void on_capsules(StreamState& s, std::span<const std::uint8_t> payload);
    void on_datagram(std::span<const std::uint8_t> bytes);
    void session_ended_by_peer();
    void h3_error(std::uint64_t code, std::string_view reason);
    void send_request();

    boost::asio::any_io_executor executor_;
    Role role_;
    SendPacket send_;
    QuicLimits limits_;
    std::unique_ptr<Native> native_;
    Routing routing_;
    boost::asio::ip::udp::endpoint local_;
    boost::asio::ip::udp::endpoint remote_;
    boost::asio::steady_timer timer_;    // ngtcp2's next expiry
    boost::asio::steady_timer changed_;  // cancelled on every change; waiters re-check
    boost::asio::steady_timer linger_;   // closing or draining period before forgetting
    bool flush_scheduled_ = false;
    bool handshake_done_ = false;
    bool closing_ = false;  // a close was sent or received; no more packets are written
    std::optional<CloseInfo> close_info_;
    std::vector<std::uint8_t> close_packet_;
    std::array<std::uint8_t, 32> pinned_{};
    std::vector<std::int64_t> dirty_;  // streams that received data since the last processing

    std::map<std::int64_t, StreamState> streams_;

    // HTTP/3 state.
    bool h3_started_ = false;
    std::optional<Settings> peer_settings_;
    std::optional<std::int64_t> request_stream_;  // the session's CONNECT stream
    std::optional<SessionRequest> request_;
    bool request_accepted_ = false;
    bool session_ready_ = false;                  // client: the server answered 2xx
    std::optional<std::string> session_refused_;  // client: why the request failed
    bool session_closed_ = false;                 // the peer ended the session
    std::deque<std::int64_t> pending_streams_;    // session streams not yet accepted
    bool stream_accepted_ = false;
    std::deque<std::vector<std::uint8_t>> datagrams_in_;
    std::vector<std::uint8_t> capsules_in_;  // capsule bytes of the request stream not yet whole
    ClientOptions client_options_;
};

}  // namespace webtransport
