// The server endpoint: one UDP socket, connections found by their connection ids, new ones
// made from a client's first Initial packet and handed out before their handshake. A first
// Initial that does not decrypt leaves nothing behind; past the cap of handshakes under way a
// client must come back with a Retry token first.

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <deque>
#include <optional>
#include <unordered_map>

#include "lib/webtransport/native.h"
#include "lib/webtransport/session.h"

namespace webtransport {

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr std::size_t server_cid_length = 18;
constexpr std::size_t receive_buffer_size = 65536;
/// How long a Retry token is good for.
constexpr ngtcp2_duration retry_token_life = 10 * NGTCP2_SECONDS;

class ServerEndpoint final : public Endpoint, public std::enable_shared_from_this<ServerEndpoint> {
  public:
    ServerEndpoint(asio::any_io_executor executor, udp::socket socket,
                   std::shared_ptr<const TlsIdentity> identity, const QuicLimits& limits)
        : executor_(executor),
          socket_(std::move(socket)),
          identity_(std::move(identity)),
          limits_(limits),
          incoming_changed_(executor, asio::steady_timer::time_point::max()),
          buffer_(receive_buffer_size) {
        random_bytes(retry_secret_.data(), retry_secret_.size());
    }

    void start() { asio::co_spawn(executor_, receive_loop(shared_from_this()), asio::detached); }

    asio::awaitable<std::unique_ptr<Session>> accept() override {
        auto self = shared_from_this();
        for (;;) {
            if (!incoming_.empty()) {
                auto connection = std::move(incoming_.front());
                incoming_.pop_front();
                co_return std::make_unique<Session>(std::move(connection));
            }
            if (closed_) co_return nullptr;
            co_await incoming_changed_.async_wait(asio::as_tuple(asio::use_awaitable));
        }
    }

    base::Result<udp::endpoint> local_endpoint() const override {
        boost::system::error_code ec;
        auto address = socket_.local_endpoint(ec);
        if (ec) return base::fail("reading the bound address: {}", ec.message());
        return address;
    }

    base::Result<void> set_certificate(const Certificate& certificate) override {
        auto identity = TlsIdentity::make(certificate);
        if (!identity) return base::fail(std::move(identity.error()));
        identity_ = std::move(*identity);
        return {};
    }

    std::size_t handshakes() const override {
        return static_cast<std::size_t>(
            std::count_if(made_.begin(), made_.end(), [](const std::weak_ptr<Connection>& weak) {
                const auto connection = weak.lock();
                return connection && !connection->handshake_done();
            }));
    }

    void close() override {
        closed_ = true;
        boost::system::error_code ec;
        socket_.close(ec);
        incoming_changed_.cancel();
    }

  private:
    static asio::awaitable<void> receive_loop(std::shared_ptr<ServerEndpoint> self) {
        for (;;) {
            udp::endpoint from;
            auto [ec, size] = co_await self->socket_.async_receive_from(
                asio::buffer(self->buffer_), from, asio::as_tuple(asio::use_awaitable));
            if (self->closed_) co_return;
            if (ec) continue;  // a failed receive (an ICMP error of an earlier send) is skipped
            self->dispatch(std::span(self->buffer_.data(), size), from);
        }
    }

    void send(const udp::endpoint& to, std::span<const std::uint8_t> bytes) {
        boost::system::error_code ec;
        socket_.send_to(asio::buffer(bytes.data(), bytes.size()), to, 0, ec);  // loss is QUIC's
    }

    void dispatch(std::span<const std::uint8_t> packet, const udp::endpoint& from) {
        ngtcp2_version_cid ids;
        const int rv =
            ngtcp2_pkt_decode_version_cid(&ids, packet.data(), packet.size(), server_cid_length);
        if (rv == NGTCP2_ERR_VERSION_NEGOTIATION) {
            send_version_negotiation(ids, from);
            return;
        }
        if (rv != 0) return;
        const std::string key(reinterpret_cast<const char*>(ids.dcid), ids.dcidlen);
        boost::system::error_code ec;
        const udp::endpoint local = socket_.local_endpoint(ec);
        if (auto it = routes_.find(key); it != routes_.end()) {
            auto connection = it->second;  // the packet may end it and drop its routes
            connection->on_packet(packet, local, from);
            return;
        }
        if ((packet[0] & 0x80) == 0) return;  // a short header of a connection we do not know
        accept_new(packet, local, from);
    }

    void accept_new(std::span<const std::uint8_t> packet, const udp::endpoint& local,
                    const udp::endpoint& from) {
        ngtcp2_pkt_hd hd;
        if (ngtcp2_accept(&hd, packet.data(), packet.size()) != 0) return;  // no first Initial
        std::optional<ngtcp2_cid> original;
        if (hd.token.len > 0) original = retry_original(hd, from);
        forget_finished();
        if (!original && made_.size() >= limits_.max_handshakes) {
            send_retry(hd, from);
            return;
        }
        std::weak_ptr<ServerEndpoint> weak_self = shared_from_this();
        auto connection = std::make_shared<Connection>(
            executor_, Connection::Role::server,
            [weak_self](const udp::endpoint& to, std::span<const std::uint8_t> bytes) {
                if (auto self = weak_self.lock()) self->send(to, bytes);
            },
            limits_);
        std::weak_ptr<Connection> weak_connection = connection;
        Connection::Routing routing;
        routing.add = [weak_self, weak_connection](const std::string& cid) {
            auto self = weak_self.lock();
            auto connection = weak_connection.lock();
            if (self && connection) self->routes_[cid] = connection;
        };
        routing.remove = [weak_self](const std::string& cid) {
            if (auto self = weak_self.lock()) self->routes_.erase(cid);
        };
        routing.ended = [weak_self, weak_connection] {
            auto self = weak_self.lock();
            auto connection = weak_connection.lock();
            if (self && connection) self->forget(connection);
        };
        if (!connection->init_server(packet, &hd, original ? &*original : nullptr, local, from,
                                     identity_, std::move(routing))) {
            forget(connection);
            return;
        }
        made_.push_back(connection);
        incoming_.push_back(std::move(connection));
        incoming_changed_.cancel();
    }

    // Drops every route to `connection`.
    void forget(const std::shared_ptr<Connection>& connection) {
        std::erase_if(routes_, [&](const auto& entry) { return entry.second == connection; });
    }

    // Keeps only the handshakes still under way.
    void forget_finished() {
        std::erase_if(made_, [](const std::weak_ptr<Connection>& weak) {
            const auto connection = weak.lock();
            return !connection || connection->handshake_done();
        });
    }

    // The client's first destination id, when the Initial carries a Retry token this endpoint
    // gave that address in the last `retry_token_life`.
    std::optional<ngtcp2_cid> retry_original(const ngtcp2_pkt_hd& hd, const udp::endpoint& from) {
        ngtcp2_cid original;
        if (ngtcp2_crypto_verify_retry_token(&original, hd.token.base, hd.token.len,
                                             retry_secret_.data(), retry_secret_.size(), hd.version,
                                             reinterpret_cast<const ngtcp2_sockaddr*>(from.data()),
                                             static_cast<ngtcp2_socklen>(from.size()), &hd.dcid,
                                             retry_token_life, now_ts()) != 0) {
            return std::nullopt;
        }
        return original;
    }

    // Asks the client to prove its address: a Retry with a token and a new id, keeping nothing.
    void send_retry(const ngtcp2_pkt_hd& hd, const udp::endpoint& to) {
        ngtcp2_cid retry_scid;
        retry_scid.datalen = server_cid_length;
        random_bytes(retry_scid.data, retry_scid.datalen);
        std::array<std::uint8_t, NGTCP2_CRYPTO_MAX_RETRY_TOKENLEN> token;
        const auto token_size = ngtcp2_crypto_generate_retry_token(
            token.data(), retry_secret_.data(), retry_secret_.size(), hd.version,
            reinterpret_cast<const ngtcp2_sockaddr*>(to.data()),
            static_cast<ngtcp2_socklen>(to.size()), &retry_scid, &hd.dcid, now_ts());
        if (token_size < 0) return;
        std::array<std::uint8_t, 1280> buffer;
        const auto n = ngtcp2_crypto_write_retry(buffer.data(), buffer.size(), hd.version, &hd.scid,
                                                 &retry_scid, &hd.dcid, token.data(),
                                                 static_cast<std::size_t>(token_size));
        if (n > 0) send(to, std::span(buffer.data(), static_cast<std::size_t>(n)));
    }

    void send_version_negotiation(const ngtcp2_version_cid& ids, const udp::endpoint& to) {
        std::array<std::uint8_t, 256> buffer;
        const std::uint32_t versions[] = {NGTCP2_PROTO_VER_V1};
        std::uint8_t unused = 0;
        random_bytes(&unused, 1);
        const auto n =
            ngtcp2_pkt_write_version_negotiation(buffer.data(), buffer.size(), unused, ids.scid,
                                                 ids.scidlen, ids.dcid, ids.dcidlen, versions, 1);
        if (n > 0) send(to, std::span(buffer.data(), static_cast<std::size_t>(n)));
    }

    asio::any_io_executor executor_;
    udp::socket socket_;
    std::shared_ptr<const TlsIdentity> identity_;
    QuicLimits limits_;
    std::unordered_map<std::string, std::shared_ptr<Connection>> routes_;
    std::deque<std::shared_ptr<Connection>> incoming_;
    /// The connections made whose handshake was not done at the last look.
    std::vector<std::weak_ptr<Connection>> made_;
    /// The key of this endpoint's Retry tokens.
    std::array<std::uint8_t, 32> retry_secret_{};
    asio::steady_timer incoming_changed_;
    std::vector<std::uint8_t> buffer_;
    bool closed_ = false;
};

}  // namespace

base::Result<std::shared_ptr<Endpoint>> Endpoint::bind(asio::any_io_executor executor,
                                                       const udp::endpoint& address,
                                                       const Certificate& certificate,
                                                       const QuicLimits& limits) {
    auto identity = TlsIdentity::make(certificate);
    if (!identity) return base::fail(std::move(identity.error()));
    udp::socket socket(executor);
    boost::system::error_code ec;
    socket.open(address.protocol(), ec);
    if (!ec) socket.bind(address, ec);
    if (!ec) socket.non_blocking(true, ec);
    if (ec) {
        return base::fail("binding UDP {}:{}: {}", address.address().to_string(), address.port(),
                          ec.message());
    }
    auto endpoint =
        std::make_shared<ServerEndpoint>(executor, std::move(socket), std::move(*identity), limits);
    endpoint->start();
    return std::shared_ptr<Endpoint>(std::move(endpoint));
}

}  // namespace webtransport
