// The QUIC side of a connection: ngtcp2 callbacks, reading packets, writing stream data and
// datagrams, timers, closing and the waits behind Session and Stream.

#include "lib/webtransport/connection.h"

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <cstring>

#include "lib/base/text.h"
#include "lib/webtransport/native.h"
#include "lib/webtransport/varint.h"

namespace webtransport {

namespace asio = boost::asio;
using asio::ip::udp;

namespace {

constexpr std::size_t cid_length = 18;
constexpr std::size_t packet_buffer_size = 2048;       // above every UDP payload ngtcp2 writes
constexpr std::size_t max_close_reason = 1000;         // bytes; keeps the close in one packet
constexpr int packets_per_flush = 64;                  // then other work gets a turn
constexpr auto linger_time = std::chrono::seconds(1);  // closing or draining period

ngtcp2_path make_path(udp::endpoint& local, udp::endpoint& remote) {
    ngtcp2_path path{};
    path.local.addr = reinterpret_cast<ngtcp2_sockaddr*>(local.data());
    path.local.addrlen = static_cast<ngtcp2_socklen>(local.size());
    path.remote.addr = reinterpret_cast<ngtcp2_sockaddr*>(remote.data());
    path.remote.addrlen = static_cast<ngtcp2_socklen>(remote.size());
    return path;
}

void fill_params(ngtcp2_transport_params& params, const QuicLimits& limits) {
    ngtcp2_transport_params_default(&params);
    params.initial_max_stream_data_bidi_local = limits.max_stream_data;
    params.initial_max_stream_data_bidi_remote = limits.max_stream_data;
    params.initial_max_stream_data_uni = limits.max_stream_data;
    params.initial_max_data = limits.max_data;
    params.initial_max_streams_bidi = limits.max_streams_bidi;
    params.initial_max_streams_uni = limits.max_streams_uni;
    params.max_idle_timeout = limits.idle_timeout_ms * NGTCP2_MILLISECONDS;
    params.max_datagram_frame_size = limits.max_datagram_frame_size;
}

std::string cid_key(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace

ngtcp2_tstamp now_ts() {
    return static_cast<ngtcp2_tstamp>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

Connection::Connection(asio::any_io_executor executor, Role role, SendPacket send,
                       const QuicLimits& limits)
    : executor_(executor),
      role_(role),
      send_(std::move(send)),
      limits_(limits),
      native_(std::make_unique<Native>()),
      timer_(executor),
      changed_(executor, asio::steady_timer::time_point::max()),
      linger_(executor) {}

Connection::~Connection() {
    native_.reset();
    if (on_destroy) on_destroy();
}

void Connection::install_callbacks(void* raw) {
    auto& cb = *static_cast<ngtcp2_callbacks*>(raw);
    cb.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    cb.encrypt = ngtcp2_crypto_encrypt_cb;
    cb.decrypt = ngtcp2_crypto_decrypt_cb;
    cb.hp_mask = ngtcp2_crypto_hp_mask_cb;
    cb.update_key = ngtcp2_crypto_update_key_cb;
    cb.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    cb.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    cb.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    cb.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    cb.rand = [](std::uint8_t* dest, std::size_t size, const ngtcp2_rand_ctx*) {
        random_bytes(dest, size);
    };
    cb.get_new_connection_id = [](ngtcp2_conn*, ngtcp2_cid* cid, std::uint8_t* token,
                                  std::size_t size, void* user) -> int {
        auto* self = static_cast<Connection*>(user);
        random_bytes(cid->data, size);
        cid->datalen = size;
        random_bytes(token, NGTCP2_STATELESS_RESET_TOKENLEN);
        if (self->routing_.add) self->routing_.add(cid_key(cid->data, cid->datalen));
        return 0;
    };
    cb.remove_connection_id = [](ngtcp2_conn*, const ngtcp2_cid* cid, void* user) -> int {
        auto* self = static_cast<Connection*>(user);
        if (self->routing_.remove) self->routing_.remove(cid_key(cid->data, cid->datalen));
        return 0;
    };
    cb.recv_stream_data = [](ngtcp2_conn*, std::uint32_t flags, std::int64_t id, std::uint64_t,
                             const std::uint8_t* data, std::size_t size, void* user, void*) -> int {
        auto* self = static_cast<Connection*>(user);
        StreamState& s = self->stream(id);
        s.in.insert(s.in.end(), data, data + size);
        if (flags & NGTCP2_STREAM_DATA_FLAG_FIN) s.fin_received = true;
        self->dirty_.push_back(id);
        return 0;
    };
    cb.acked_stream_data_offset = [](ngtcp2_conn*, std::int64_t id, std::uint64_t offset,
                                     std::uint64_t size, void* user, void*) -> int {
        auto* self = static_cast<Connection*>(user);
        StreamState* s = self->find_stream(id);
        if (s == nullptr) return 0;
        s->out_acked = std::max(s->out_acked, offset + size);
        while (!s->out.empty() && s->out_base + s->out.front().size() <= s->out_acked) {
            s->out_base += s->out.front().size();
            s->out.pop_front();
        }
        self->notify();
        return 0;
    };
    cb.stream_close = [](ngtcp2_conn* conn, std::uint32_t, std::int64_t id, std::uint64_t,
                         void* user, void*) -> int {
        auto* self = static_cast<Connection*>(user);
        if (StreamState* s = self->find_stream(id)) s->closed = true;
        if (!self->is_local_stream(id)) {
            // Peer-opened streams that end make room for new ones.
            if ((id & 0x2) == 0) {
                ngtcp2_conn_extend_max_streams_bidi(conn, 1);
            } else {
                ngtcp2_conn_extend_max_streams_uni(conn, 1);
            }
        }
        self->dirty_.push_back(id);
        self->notify();
        return 0;
    };
    cb.stream_reset = [](ngtcp2_conn*, std::int64_t id, std::uint64_t, std::uint64_t, void* user,
                         void*) -> int {
        auto* self = static_cast<Connection*>(user);
        self->stream(id).reset_received = true;
        self->dirty_.push_back(id);
        self->notify();
        return 0;
    };
    cb.stream_stop_sending = [](ngtcp2_conn*, std::int64_t id, std::uint64_t, void* user,
                                void*) -> int {
        auto* self = static_cast<Connection*>(user);
        if (StreamState* s = self->find_stream(id)) s->stop_received = true;
        self->notify();
        return 0;
    };
    cb.extend_max_stream_data = [](ngtcp2_conn*, std::int64_t, std::uint64_t, void* user,
                                   void*) -> int {
        static_cast<Connection*>(user)->schedule_flush();
        return 0;
    };
    cb.extend_max_local_streams_bidi = [](ngtcp2_conn*, std::uint64_t, void* user) -> int {
        static_cast<Connection*>(user)->notify();
        return 0;
    };
    cb.recv_datagram = [](ngtcp2_conn*, std::uint32_t, const std::uint8_t* data, std::size_t size,
                          void* user) -> int {
        static_cast<Connection*>(user)->on_datagram(std::span(data, size));
        return 0;
    };
}

base::Result<void> Connection::init_server(std::span<const std::uint8_t> first_packet,
                                           const void* header, const void* original_dcid,
                                           const udp::endpoint& local, const udp::endpoint& remote,
                                           std::shared_ptr<const TlsIdentity> identity,
                                           Routing routing) {
    const auto& hd = *static_cast<const ngtcp2_pkt_hd*>(header);
    const auto* original = static_cast<const ngtcp2_cid*>(original_dcid);
    local_ = local;
    remote_ = remote;
    routing_ = std::move(routing);
    native_->identity = std::move(identity);

    ngtcp2_callbacks callbacks{};
    install_callbacks(&callbacks);
    callbacks.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    settings.initial_ts = now_ts();
    settings.handshake_timeout = limits_.handshake_timeout_ms * NGTCP2_MILLISECONDS;
    ngtcp2_transport_params params;
    fill_params(params, limits_);
    params.original_dcid = hd.dcid;
    if (original != nullptr) {
        // The client came back after a Retry: its address is validated.
        params.original_dcid = *original;
        params.retry_scid = hd.dcid;
        params.retry_scid_present = 1;
        settings.token = hd.token;
    }
    params.disable_active_migration = 1;
    params.stateless_reset_token_present = 1;
    random_bytes(params.stateless_reset_token, sizeof params.stateless_reset_token);

    ngtcp2_cid scid;
    scid.datalen = cid_length;
    random_bytes(scid.data, cid_length);
    ngtcp2_path path = make_path(local_, remote_);
    if (ngtcp2_conn_server_new(&native_->conn, &hd.scid, &scid, &path, hd.version, &callbacks,
                               &settings, &params, nullptr, this) != 0) {
        return base::fail("creating the QUIC connection");
    }
    if (auto tls = setup_tls(*native_, role_, *this); !tls) return tls;
    if (routing_.add) {
        routing_.add(cid_key(hd.dcid.data, hd.dcid.datalen));
        routing_.add(cid_key(scid.data, scid.datalen));
    }
    on_packet(first_packet, local, remote);
    if (ended()) return base::fail("the first packet did not decrypt");
    return {};
}

base::Result<void> Connection::init_client(const udp::endpoint& local, const udp::endpoint& remote,
                                           const ClientOptions& options) {
    local_ = local;
    remote_ = remote;
    client_options_ = options;
    pinned_ = options.certificate_sha256;

    ngtcp2_callbacks callbacks{};
    install_callbacks(&callbacks);
    callbacks.client_initial = ngtcp2_crypto_client_initial_cb;
    callbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    settings.initial_ts = now_ts();
    settings.handshake_timeout = 5 * NGTCP2_SECONDS;
    ngtcp2_transport_params params;
    fill_params(params, limits_);

    ngtcp2_cid dcid;
    ngtcp2_cid scid;
    dcid.datalen = cid_length;
    scid.datalen = cid_length;
    random_bytes(dcid.data, cid_length);
    random_bytes(scid.data, cid_length);
    ngtcp2_path path = make_path(local_, remote_);
    if (ngtcp2_conn_client_new(&native_->conn, &dcid, &scid, &path, NGTCP2_PROTO_VER_V1, &callbacks,
                               &settings, &params, nullptr, this) != 0) {
        return base::fail("creating the QUIC connection");
    }
    if (auto tls = setup_tls(*native_, role_, *this); !tls) return tls;
    flush();
    return {};
}

void Connection::on_packet(std::span<const std::uint8_t> bytes, const udp::endpoint& local,
                           const udp::endpoint& remote) {
    if (native_->conn == nullptr) return;
    if (closing_) {
        // Closing period: a peer that still sends gets the close again.
        if (!close_packet_.empty()) send_(remote_, close_packet_);
        return;
    }
    udp::endpoint local_copy = local;
    udp::endpoint remote_copy = remote;
    ngtcp2_path path = make_path(local_copy, remote_copy);
    ngtcp2_pkt_info info{};
    const int rv =
        ngtcp2_conn_read_pkt(native_->conn, &path, &info, bytes.data(), bytes.size(), now_ts());
    if (rv != 0) {
        if (rv == NGTCP2_ERR_DRAINING) {
            ngtcp2_connection_close_error error;
            ngtcp2_conn_get_connection_close_error(native_->conn, &error);
            CloseInfo info_out;
            info_out.by_peer = true;
            info_out.application =
                error.type == NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION;
            info_out.code = error.error_code;
            if (error.reason != nullptr) {
                info_out.reason.assign(reinterpret_cast<const char*>(error.reason),
                                       error.reasonlen);
            }
            finish_ending(std::move(info_out));
            return;
        }
        if (rv == NGTCP2_ERR_DROP_CONN) {
            // ngtcp2 asks for the state to go at once, without a close: a first Initial that
            // does not decrypt, for one.
            finish_ending(CloseInfo{}, false);
            return;
        }
        fail_connection(rv);
        return;
    }
    if (!handshake_done_ && ngtcp2_conn_get_handshake_completed(native_->conn)) {
        handshake_done_ = true;
        start_h3();
        notify();
    }
    process_streams();
    flush();
}

void Connection::schedule_flush() {
    if (flush_scheduled_) return;
    flush_scheduled_ = true;
    asio::post(executor_, [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->flush();
    });
}

void Connection::flush() {
    flush_scheduled_ = false;
    if (native_->conn == nullptr || closing_) return;
    const ngtcp2_tstamp ts = now_ts();
    std::array<std::uint8_t, packet_buffer_size> buffer;
    ngtcp2_path_storage storage;
    ngtcp2_path_storage_zero(&storage);
    ngtcp2_pkt_info info{};
    for (auto& [id, s] : streams_) s.blocked = false;
    bool progressed = false;

    for (int packets = 0;;) {
        StreamState* s = nullptr;
        for (auto& [id, candidate] : streams_) {
            const bool has_data = candidate.out_written < candidate.out_end;
            const bool has_fin = candidate.fin_wanted && !candidate.fin_written;
            if ((has_data || has_fin) && !candidate.blocked && !candidate.stop_received &&
                !candidate.closed) {
                s = &candidate;
                break;
            }
        }
        std::array<ngtcp2_vec, 16> vecs;
        std::size_t vec_count = 0;
        std::uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
        std::int64_t stream_id = -1;
        if (s != nullptr) {
            stream_id = s->id;
            std::uint64_t skip = s->out_written - s->out_base;
            std::uint64_t covered = s->out_written;
            for (const OutChunk& chunk : s->out) {
                if (vec_count == vecs.size()) break;
                const auto bytes = chunk.bytes();
                if (skip >= bytes.size()) {
                    skip -= bytes.size();
                    continue;
                }
                // ngtcp2 only reads through the vector's base.
                vecs[vec_count++] = {const_cast<std::uint8_t*>(bytes.data()) + skip,
                                     bytes.size() - skip};
                covered += bytes.size() - skip;
                skip = 0;
            }
            if (s->fin_wanted && covered == s->out_end) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
        }
        ngtcp2_ssize written_data = -1;
        const ngtcp2_ssize n = ngtcp2_conn_writev_stream(
            native_->conn, &storage.path, &info, buffer.data(), buffer.size(), &written_data, flags,
            stream_id, vec_count ? vecs.data() : nullptr, vec_count, ts);
        const auto advance = [&] {
            if (s == nullptr || written_data < 0) return;
            s->out_written += static_cast<std::uint64_t>(written_data);
            if ((flags & NGTCP2_WRITE_STREAM_FLAG_FIN) && s->out_written == s->out_end) {
                s->fin_written = true;
            }
            progressed = true;
        };
        if (n < 0) {
            if (n == NGTCP2_ERR_WRITE_MORE) {
                advance();
                continue;
            }
            if (n == NGTCP2_ERR_STREAM_DATA_BLOCKED || n == NGTCP2_ERR_STREAM_SHUT_WR ||
                n == NGTCP2_ERR_STREAM_NOT_FOUND) {
                if (s != nullptr) s->blocked = true;
                continue;
            }
            fail_connection(static_cast<int>(n));
            return;
        }
        advance();
        if (n == 0) break;
        send_(remote_, std::span(buffer.data(), static_cast<std::size_t>(n)));
        if (++packets == packets_per_flush) {
            schedule_flush();
            break;
        }
    }
    ngtcp2_conn_update_pkt_tx_time(native_->conn, ts);
    arm_timer();
    if (progressed) notify();
}

void Connection::arm_timer() {
    if (native_->conn == nullptr || closing_) return;
    const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(native_->conn);
    if (expiry == UINT64_MAX) {
        timer_.cancel();
        return;
    }
    timer_.expires_at(asio::steady_timer::time_point(std::chrono::nanoseconds(expiry)));
    timer_.async_wait([weak = weak_from_this()](const boost::system::error_code& ec) {
        if (ec) return;
        if (auto self = weak.lock()) self->on_timer();
    });
}

void Connection::on_timer() {
    if (native_->conn == nullptr || closing_) return;
    const int rv = ngtcp2_conn_handle_expiry(native_->conn, now_ts());
    if (rv == NGTCP2_ERR_IDLE_CLOSE) {
        CloseInfo info;
        info.idle = true;
        finish_ending(std::move(info));
        return;
    }
    if (rv == NGTCP2_ERR_HANDSHAKE_TIMEOUT) {
        // A handshake that never finished goes silently, and its state with it.
        CloseInfo info;
        info.idle = true;
        finish_ending(std::move(info), false);
        return;
    }
    if (rv != 0) {
        fail_connection(rv);
        return;
    }
    flush();
}

void Connection::send_close_packet(const void* raw_error) {
    const auto* error = static_cast<const ngtcp2_connection_close_error*>(raw_error);
    std::array<std::uint8_t, packet_buffer_size> buffer;
    ngtcp2_path_storage storage;
    ngtcp2_path_storage_zero(&storage);
    ngtcp2_pkt_info info{};
    const ngtcp2_ssize n = ngtcp2_conn_write_connection_close(
        native_->conn, &storage.path, &info, buffer.data(), buffer.size(), error, now_ts());
    if (n > 0) {
        close_packet_.assign(buffer.begin(), buffer.begin() + n);
        send_(remote_, close_packet_);
    }
}

void Connection::fail_connection(int liberr) {
    if (closing_) return;
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_default(&error);
    if (liberr == NGTCP2_ERR_CRYPTO) {
        ngtcp2_connection_close_error_set_transport_error_tls_alert(
            &error, ngtcp2_conn_get_tls_alert(native_->conn), nullptr, 0);
    } else {
        ngtcp2_connection_close_error_set_transport_error_liberr(&error, liberr, nullptr, 0);
    }
    send_close_packet(&error);
    CloseInfo ended;
    ended.code = error.error_code;
    ended.reason = ngtcp2_strerror(liberr);
    finish_ending(std::move(ended));
}

void Connection::close(std::uint64_t code, std::string_view reason) {
    if (closing_ || native_->conn == nullptr) return;
    const std::string_view cut = base::cut_at_byte_limit(reason, max_close_reason);
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_default(&error);
    ngtcp2_connection_close_error_set_application_error(
        &error, code, reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    send_close_packet(&error);
    CloseInfo ended;
    ended.application = true;
    ended.code = code;
    ended.reason = std::string(cut);
    finish_ending(std::move(ended));
}

void Connection::finish_ending(CloseInfo info, bool linger) {
    if (close_info_) return;
    close_info_ = std::move(info);
    closing_ = true;
    timer_.cancel();
    notify();
    if (!linger) {
        if (routing_.ended) routing_.ended();
        return;
    }
    linger_.expires_after(linger_time);
    linger_.async_wait([weak = weak_from_this()](const boost::system::error_code&) {
        auto self = weak.lock();
        if (self && self->routing_.ended) self->routing_.ended();
    });
}

void Connection::notify() { changed_.cancel(); }

asio::awaitable<bool> Connection::wait_change() {
    auto self = shared_from_this();
    co_await changed_.async_wait(asio::as_tuple(asio::use_awaitable));
    const auto state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() == asio::cancellation_type::none;
}

StreamState& Connection::stream(std::int64_t id) {
    auto [it, inserted] = streams_.try_emplace(id);
    if (inserted) it->second.id = id;
    return it->second;
}

StreamState* Connection::find_stream(std::int64_t id) {
    const auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : &it->second;
}

bool Connection::is_local_stream(std::int64_t id) const {
    const bool client_opened = (id & 0x1) == 0;
    return client_opened == (role_ == Role::client);
}

void Connection::consume(StreamState& s, std::size_t n) {
    s.in_pos += n;
    if (s.in_pos == s.in.size()) {
        s.in.clear();
        s.in_pos = 0;
    } else if (s.in_pos > 16384) {
        s.in.erase(s.in.begin(), s.in.begin() + static_cast<std::ptrdiff_t>(s.in_pos));
        s.in_pos = 0;
    }
    if (n > 0 && native_->conn != nullptr && !closing_) {
        ngtcp2_conn_extend_max_stream_offset(native_->conn, s.id, n);
        ngtcp2_conn_extend_max_offset(native_->conn, n);
        schedule_flush();
    }
}

void Connection::queue_send(StreamState& s, std::vector<std::uint8_t> bytes) {
    queue_send(s, OutChunk{std::move(bytes), {}});
}

void Connection::queue_send(StreamState& s, OutChunk chunk) {
    const std::size_t size = chunk.size();
    if (size == 0) return;
    s.out_end += size;
    s.out.push_back(std::move(chunk));
}

void Connection::refuse_stream(StreamState& s, std::uint64_t h3_error) {
    s.kind = StreamState::Kind::refused;
    s.in.clear();
    s.in_pos = 0;
    if (native_->conn != nullptr && !closing_) {
        ngtcp2_conn_shutdown_stream(native_->conn, s.id, h3_error);
        schedule_flush();
    }
}

bool Connection::send_datagram(std::span<const std::span<const std::uint8_t>> pieces) {
    if (native_->conn == nullptr || closing_ || !request_stream_) return false;
    const ngtcp2_transport_params* params = ngtcp2_conn_get_remote_transport_params(native_->conn);
    if (params == nullptr || params->max_datagram_frame_size == 0) return false;
    // The session's id first, then the pieces as they are (ngtcp2 gathers them).
    std::vector<std::uint8_t> session_id;
    append_varint(session_id, static_cast<std::uint64_t>(*request_stream_) / 4);
    std::array<ngtcp2_vec, 8> vecs;
    if (pieces.size() + 1 > vecs.size()) return false;
    std::size_t vec_count = 0;
    vecs[vec_count++] = {session_id.data(), session_id.size()};
    for (const auto piece : pieces) {
        if (piece.empty()) continue;
        vecs[vec_count++] = {const_cast<std::uint8_t*>(piece.data()), piece.size()};
    }

    const ngtcp2_tstamp ts = now_ts();
    std::array<std::uint8_t, packet_buffer_size> buffer;
    ngtcp2_path_storage storage;
    ngtcp2_path_storage_zero(&storage);
    ngtcp2_pkt_info info{};
    int accepted = 0;
    const ngtcp2_ssize n = ngtcp2_conn_writev_datagram(
        native_->conn, &storage.path, &info, buffer.data(), buffer.size(), &accepted,
        NGTCP2_WRITE_DATAGRAM_FLAG_NONE, 0, vecs.data(), vec_count, ts);
    if (n < 0) {
        if (n != NGTCP2_ERR_INVALID_STATE && n != NGTCP2_ERR_INVALID_ARGUMENT) {
            fail_connection(static_cast<int>(n));
        }
        return false;
    }
    if (n > 0) send_(remote_, std::span(buffer.data(), static_cast<std::size_t>(n)));
    ngtcp2_conn_update_pkt_tx_time(native_->conn, ts);
    arm_timer();
    return accepted != 0;
}

asio::awaitable<void> Connection::wait_closed() {
    auto self = shared_from_this();
    while (!ended()) {
        if (!co_await wait_change()) break;
    }
    co_return;
}

std::optional<StreamRead> Connection::try_read(std::int64_t id, std::span<std::uint8_t> into) {
    StreamState* s = find_stream(id);
    if (s == nullptr) return StreamRead{};
    const auto unread = s->unread();
    if (!unread.empty() && !into.empty()) {
        const std::size_t n = std::min(unread.size(), into.size());
        std::memcpy(into.data(), unread.data(), n);
        consume(*s, n);
        return StreamRead{StreamRead::Status::data, n};
    }
    if (s->reset_received) return StreamRead{};
    if (s->fin_received || session_closed_) return StreamRead{StreamRead::Status::end, 0};
    if (ended()) return StreamRead{};
    return std::nullopt;
}

asio::awaitable<StreamRead> Connection::read(std::int64_t id, std::span<std::uint8_t> into) {
    auto self = shared_from_this();
    for (;;) {
        if (auto outcome = try_read(id, into)) co_return *outcome;
        if (!co_await wait_change()) co_return StreamRead{};
    }
}

asio::awaitable<void> Connection::wait_readable(std::int64_t id) {
    auto self = shared_from_this();
    for (;;) {
        const StreamState* s = find_stream(id);
        if (s == nullptr || !s->unread().empty() || s->reset_received || s->fin_received ||
            session_closed_ || ended()) {
            break;
        }
        if (!co_await wait_change()) break;
    }
    co_return;
}

asio::awaitable<bool> Connection::write(std::int64_t id, std::vector<OutChunk> chunks) {
    auto self = shared_from_this();
    StreamState* s = find_stream(id);
    if (s == nullptr || ended() || s->stop_received || s->fin_wanted) co_return false;
    for (OutChunk& chunk : chunks) queue_send(*s, std::move(chunk));
    const std::uint64_t target = s->out_end;
    flush();
    for (;;) {
        s = find_stream(id);
        if (s == nullptr) co_return false;
        if (s->out_written >= target) co_return true;
        if (ended() || s->stop_received || s->closed) co_return false;
        if (!co_await wait_change()) co_return false;
    }
}

asio::awaitable<bool> Connection::finish(std::int64_t id) {
    auto self = shared_from_this();
    StreamState* s = find_stream(id);
    if (s == nullptr || ended()) co_return false;
    s->fin_wanted = true;
    flush();
    for (;;) {
        s = find_stream(id);
        if (s == nullptr) co_return false;
        if ((s->fin_written && s->out_acked >= s->out_end) || s->stop_received || s->closed) {
            co_return true;
        }
        if (ended()) co_return false;
        if (!co_await wait_change()) co_return false;
    }
}

}  // namespace webtransport
