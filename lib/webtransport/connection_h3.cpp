// The HTTP/3 and WebTransport side of a connection: control streams and SETTINGS, the
// session's extended CONNECT and its answer, WebTransport stream headers, capsules and
// datagrams with the session's quarter stream id.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "lib/webtransport/capsule.h"
#include "lib/webtransport/native.h"
#include "lib/webtransport/qpack.h"
#include "lib/webtransport/varint.h"

namespace webtransport {

namespace asio = boost::asio;

namespace {

// Stream types of unidirectional streams and the WebTransport bidirectional stream signal.
constexpr std::uint64_t uni_control = 0x00;
constexpr std::uint64_t uni_qpack_encoder = 0x02;
constexpr std::uint64_t uni_qpack_decoder = 0x03;
constexpr std::uint64_t bidi_webtransport = 0x41;

// HTTP/3 and WebTransport error codes.
constexpr std::uint64_t h3_stream_creation_error = 0x103;
constexpr std::uint64_t h3_closed_critical_stream = 0x104;
constexpr std::uint64_t h3_frame_unexpected = 0x105;
constexpr std::uint64_t h3_frame_error = 0x106;
constexpr std::uint64_t h3_missing_settings = 0x10a;
constexpr std::uint64_t h3_request_rejected = 0x10b;
constexpr std::uint64_t h3_message_error = 0x10e;
constexpr std::uint64_t wt_buffered_stream_rejected = 0x3994bd84;

constexpr std::uint64_t max_control_frame = 16 * 1024;  // bytes of one control-stream frame
constexpr std::uint64_t max_headers_frame = 16 * 1024;  // bytes of one HEADERS payload
constexpr std::uint64_t max_data_frame = 64 * 1024;     // bytes of one DATA payload
constexpr std::size_t max_capsule_backlog = 64 * 1024;  // bytes of one unfinished capsule
constexpr std::size_t max_datagrams_queued = 256;

Settings our_settings(Connection::Role role) {
    Settings settings = {
        {setting::qpack_max_table_capacity, 0},
        {setting::qpack_blocked_streams, 0},
        {setting::h3_datagram, 1},
        {setting::enable_webtransport, 1},
    };
    if (role == Connection::Role::server)
        settings.emplace_back(setting::enable_connect_protocol, 1);
    return settings;
}

}  // namespace

void Connection::start_h3() {
    if (h3_started_) return;
    h3_started_ = true;
    std::int64_t id = -1;
    if (ngtcp2_conn_open_uni_stream(native_->conn, &id, nullptr) != 0) {
        h3_error(h3_stream_creation_error, "cannot open the control stream");
        return;
    }
    StreamState& control = stream(id);
    control.kind = StreamState::Kind::control_out;
    std::vector<std::uint8_t> bytes;
    append_varint(bytes, uni_control);
    append_frame(bytes, frame_type::settings, encode_settings(our_settings(role_)));
    queue_send(control, std::move(bytes));
}

void Connection::process_streams() {
    while (!dirty_.empty() && !closing_) {
        const std::int64_t id = dirty_.back();
        dirty_.pop_back();
        StreamState* s = find_stream(id);
        if (s == nullptr) continue;
        process_stream(*s);
        // Streams nobody reads are forgotten once QUIC is done with them.
        using Kind = StreamState::Kind;
        if (s->closed && (s->kind == Kind::refused || s->kind == Kind::discard)) streams_.erase(id);
    }
    dirty_.clear();
    notify();
}

void Connection::process_stream(StreamState& s) {
    using Kind = StreamState::Kind;
    if (s.kind == Kind::unknown) process_unknown(s);
    switch (s.kind) {
        case Kind::control_in:
            process_control(s);
            break;
        case Kind::request:
            process_request(s);
            break;
        case Kind::discard:
            consume(s, s.unread().size());
            break;
        case Kind::refused:
            s.in.clear();
            s.in_pos = 0;
            break;
        default:
            break;  // session streams wait for the application; ours only send
    }
}

void Connection::process_unknown(StreamState& s) {
    using Kind = StreamState::Kind;
    const auto first = read_varint(s.unread());
    if (!first) return;
    const bool bidi = (s.id & 0x2) == 0;
    if (!bidi) {
        consume(s, first->size);
        if (first->value == uni_control) {
            for (const auto& [id, other] : streams_) {
                if (other.kind == Kind::control_in) {
                    h3_error(h3_stream_creation_error, "second control stream");
                    return;
                }
            }
            s.kind = Kind::control_in;
        } else if (first->value == uni_qpack_encoder || first->value == uni_qpack_decoder) {
            s.kind = Kind::discard;
        } else {
            refuse_stream(s, h3_stream_creation_error);
        }
        return;
    }
    if (role_ == Role::client || is_local_stream(s.id)) {
        refuse_stream(s, h3_stream_creation_error);  // servers open no bidirectional streams
        return;
    }
    if (first->value != bidi_webtransport) {
        s.kind = Kind::request;  // the bytes are the request's first frame
        return;
    }
    const auto session = read_varint(s.unread().subspan(first->size));
    if (!session) return;
    consume(s, first->size + session->size);
    s.kind = Kind::session_data;
    s.session_id = static_cast<std::int64_t>(session->value);
    if (stream_accepted_ || (request_stream_ && s.session_id != *request_stream_)) {
        refuse_stream(s, wt_buffered_stream_rejected);
        return;
    }
    pending_streams_.push_back(s.id);
}

void Connection::process_control(StreamState& s) {
    for (;;) {
        auto frame = read_frame(s.unread(), max_control_frame);
        if (!frame) {
            h3_error(h3_frame_error, frame.error().message());
            return;
        }
        if (!*frame) break;
        const Tlv f = **frame;
        if (!peer_settings_) {
            if (f.type != frame_type::settings) {
                h3_error(h3_missing_settings, "the control stream does not start with SETTINGS");
                return;
            }
            auto settings = decode_settings(f.value);
            if (!settings) {
                h3_error(h3_frame_error, settings.error().message());
                return;
            }
            peer_settings_ = std::move(*settings);
            if (role_ == Role::client && client_options_.send_request) send_request();
        } else if (f.type == frame_type::settings || f.type == frame_type::data ||
                   f.type == frame_type::headers) {
            h3_error(h3_frame_unexpected, "unexpected frame on the control stream");
            return;
        }
        consume(s, f.size);
    }
    if (s.fin_received || s.reset_received) {
        h3_error(h3_closed_critical_stream, "the peer closed its control stream");
    }
}

void Connection::process_request(StreamState& s) {
    const bool ours = request_stream_ && *request_stream_ == s.id;
    for (;;) {
        if (s.kind != StreamState::Kind::request) return;
        auto frame = read_frame(s.unread(), std::max(max_headers_frame, max_data_frame));
        if (!frame) {
            refuse_stream(s, h3_frame_error);
            if (ours) session_ended_by_peer();
            return;
        }
        if (!*frame) break;
        const Tlv f = **frame;
        const bool is_session = request_stream_ && *request_stream_ == s.id;
        if (f.type == frame_type::headers) {
            if (f.value.size() > max_headers_frame) {
                refuse_stream(s, h3_message_error);
                return;
            }
            if (role_ == Role::server && !is_session) {
                on_request_headers(s, f.value);
            } else if (role_ == Role::client && is_session && !session_ready_ &&
                       !session_refused_) {
                on_response_headers(f.value);
            }
        } else if (f.type == frame_type::data && is_session) {
            on_capsules(s, f.value);
        }
        consume(s, f.size);
    }
    const bool is_session = request_stream_ && *request_stream_ == s.id;
    if (is_session && (s.fin_received || s.reset_received)) {
        if (role_ == Role::client && !session_ready_ && !session_refused_) {
            session_refused_ = "the server ended the request without an answer";
        }
        session_ended_by_peer();
    }
}

void Connection::on_request_headers(StreamState& s, std::span<const std::uint8_t> payload) {
    auto fields = decode_field_section(payload, max_headers_frame);
    if (!fields) {
        refuse_stream(s, h3_message_error);
        return;
    }
    const auto method = find_field(*fields, ":method");
    const auto protocol = find_field(*fields, ":protocol");
    if (request_stream_ || method != "CONNECT" || protocol != "webtransport") {
        refuse_stream(s, h3_request_rejected);
        return;
    }
    request_stream_ = s.id;
    SessionRequest request;
    request.authority = std::string(find_field(*fields, ":authority").value_or(""));
    request.path = std::string(find_field(*fields, ":path").value_or(""));
    if (const auto origin = find_field(*fields, "origin")) request.origin = std::string(*origin);
    request.fields = std::move(*fields);
    request_ = std::move(request);
    // Streams that arrived before the request and name another session are refused now.
    for (auto it = pending_streams_.begin(); it != pending_streams_.end();) {
        StreamState* pending = find_stream(*it);
        if (pending != nullptr && pending->session_id != s.id) {
            refuse_stream(*pending, wt_buffered_stream_rejected);
            it = pending_streams_.erase(it);
        } else {
            ++it;
        }
    }
}

void Connection::on_response_headers(std::span<const std::uint8_t> payload) {
    auto fields = decode_field_section(payload, max_headers_frame);
    if (!fields) {
        session_refused_ = fields.error().message();
        return;
    }
    const auto status = find_field(*fields, ":status");
    if (status && status->size() == 3 && status->front() == '2') {
        session_ready_ = true;
    } else {
        session_refused_ = fmt::format("the server answered {}", status.value_or("nothing"));
    }
}

void Connection::on_capsules(StreamState& s, std::span<const std::uint8_t> payload) {
    capsules_in_.insert(capsules_in_.end(), payload.begin(), payload.end());
    std::size_t pos = 0;
    for (;;) {
        auto capsule = read_capsule(std::span(capsules_in_).subspan(pos), max_capsule_backlog);
        if (!capsule) {
            capsules_in_.clear();
            refuse_stream(s, h3_message_error);
            session_ended_by_peer();
            return;
        }
        if (!*capsule) break;
        if ((*capsule)->type == capsule_type::close_session) session_ended_by_peer();
        pos += (*capsule)->size;
    }
    capsules_in_.erase(capsules_in_.begin(),
                       capsules_in_.begin() + static_cast<std::ptrdiff_t>(pos));
}

void Connection::on_datagram(std::span<const std::uint8_t> bytes) {
    // Servers never read datagrams; a client keeps those of its session.
    if (role_ != Role::client || !request_stream_) return;
    const auto quarter = read_varint(bytes);
    if (!quarter || quarter->value != static_cast<std::uint64_t>(*request_stream_) / 4) return;
    if (datagrams_in_.size() == max_datagrams_queued) return;
    const auto payload = bytes.subspan(quarter->size);
    datagrams_in_.emplace_back(payload.begin(), payload.end());
    notify();
}

void Connection::session_ended_by_peer() {
    session_closed_ = true;
    notify();
}

void Connection::h3_error(std::uint64_t code, std::string_view reason) { close(code, reason); }

void Connection::send_request() {
    if (request_stream_) return;
    std::int64_t id = -1;
    if (ngtcp2_conn_open_bidi_stream(native_->conn, &id, nullptr) != 0) {
        session_refused_ = "cannot open the request stream";
        return;
    }
    request_stream_ = id;
    StreamState& s = stream(id);
    s.kind = StreamState::Kind::request;
    FieldList fields = {{":method", "CONNECT"},
                        {":protocol", "webtransport"},
                        {":scheme", "https"},
                        {":authority", client_options_.authority},
                        {":path", client_options_.path}};
    if (client_options_.origin) fields.push_back({"origin", *client_options_.origin});
    fields.push_back({"sec-webtransport-http3-draft02", "1"});
    std::vector<std::uint8_t> bytes;
    append_frame(bytes, frame_type::headers, encode_field_section(fields));
    queue_send(s, std::move(bytes));
}

asio::awaitable<base::Result<SessionRequest>> Connection::next_request() {
    auto self = shared_from_this();
    for (;;) {
        if (request_) co_return *request_;
        if (ended()) co_return base::fail("the connection ended before a session request");
        if (!co_await wait_change()) co_return base::fail("cancelled");
    }
}

base::Result<void> Connection::accept_request() {
    if (!request_ || !request_stream_) return base::fail("no session request to accept");
    if (ended()) return base::fail("the connection has ended");
    if (request_accepted_) return {};
    request_accepted_ = true;
    const FieldList fields = {{":status", "200"}, {"sec-webtransport-http3-draft", "draft02"}};
    std::vector<std::uint8_t> bytes;
    append_frame(bytes, frame_type::headers, encode_field_section(fields));
    queue_send(stream(*request_stream_), std::move(bytes));
    flush();
    return {};
}

asio::awaitable<base::Result<std::int64_t>> Connection::accept_stream() {
    auto self = shared_from_this();
    for (;;) {
        if (request_accepted_) {
            while (!pending_streams_.empty()) {
                const std::int64_t id = pending_streams_.front();
                pending_streams_.pop_front();
                StreamState* s = find_stream(id);
                if (s == nullptr || s->kind != StreamState::Kind::session_data) continue;
                stream_accepted_ = true;
                // Any other stream of the session is refused: one stream carries the session.
                for (const std::int64_t other : pending_streams_) {
                    if (StreamState* o = find_stream(other))
                        refuse_stream(*o, wt_buffered_stream_rejected);
                }
                pending_streams_.clear();
                co_return id;
            }
        }
        if (session_closed_) co_return base::fail("the session ended before a stream opened");
        if (ended()) co_return base::fail("the connection ended before a stream opened");
        if (!co_await wait_change()) co_return base::fail("cancelled");
    }
}

asio::awaitable<base::Result<void>> Connection::wait_session_ready() {
    auto self = shared_from_this();
    for (;;) {
        if (client_options_.send_request ? session_ready_ : (h3_started_ && peer_settings_)) {
            co_return base::Result<void>{};
        }
        if (session_refused_) co_return base::fail("session refused: {}", *session_refused_);
        if (ended()) {
            co_return base::fail("the connection ended: {}",
                                 close_info_->reason.empty() ? "no reason" : close_info_->reason);
        }
        if (!co_await wait_change()) co_return base::fail("cancelled");
    }
}

asio::awaitable<base::Result<std::int64_t>> Connection::open_stream() {
    auto self = shared_from_this();
    for (;;) {
        if (ended()) co_return base::fail("the connection has ended");
        if (!session_ready_ || !request_stream_) co_return base::fail("no session");
        std::int64_t id = -1;
        const int rv = ngtcp2_conn_open_bidi_stream(native_->conn, &id, nullptr);
        if (rv == 0) {
            StreamState& s = stream(id);
            s.kind = StreamState::Kind::session_data;
            s.session_id = *request_stream_;
            std::vector<std::uint8_t> bytes;
            append_varint(bytes, bidi_webtransport);
            append_varint(bytes, static_cast<std::uint64_t>(*request_stream_));
            queue_send(s, std::move(bytes));
            flush();
            co_return id;
        }
        if (rv != NGTCP2_ERR_STREAM_ID_BLOCKED) co_return base::fail("cannot open a stream");
        if (!co_await wait_change()) co_return base::fail("cancelled");
    }
}

asio::awaitable<std::optional<std::vector<std::uint8_t>>> Connection::receive_datagram() {
    auto self = shared_from_this();
    for (;;) {
        if (!datagrams_in_.empty()) {
            auto out = std::move(datagrams_in_.front());
            datagrams_in_.pop_front();
            co_return out;
        }
        if (ended()) co_return std::nullopt;
        if (!co_await wait_change()) co_return std::nullopt;
    }
}

}  // namespace webtransport
