// Session and Stream: the handles the application holds on a connection.

#include "lib/webtransport/session.h"

#include "lib/webtransport/connection.h"

namespace webtransport {

namespace asio = boost::asio;

Stream::Stream(std::shared_ptr<Connection> connection, std::int64_t id)
    : connection_(std::move(connection)), id_(id) {}

asio::awaitable<StreamRead> Stream::read(std::span<std::uint8_t> into) {
    if (!connection_) co_return StreamRead{};
    co_return co_await connection_->read(id_, into);
}

std::optional<StreamRead> Stream::try_read(std::span<std::uint8_t> into) {
    if (!connection_) return StreamRead{};
    return connection_->try_read(id_, into);
}

asio::awaitable<void> Stream::wait_readable() {
    if (connection_) co_await connection_->wait_readable(id_);
    co_return;
}

asio::awaitable<bool> Stream::write(std::span<const std::uint8_t> bytes) {
    if (!connection_) co_return false;
    std::vector<OutChunk> chunks;
    chunks.push_back(OutChunk{std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}});
    co_return co_await connection_->write(id_, std::move(chunks));
}

asio::awaitable<bool> Stream::write(std::span<const SharedPiece> pieces) {
    if (!connection_) co_return false;
    std::vector<OutChunk> chunks;
    chunks.reserve(pieces.size());
    for (const SharedPiece& piece : pieces) {
        if (piece.keep) {
            chunks.push_back(OutChunk{{}, piece});
        } else {
            chunks.push_back(OutChunk{{piece.bytes.begin(), piece.bytes.end()}, {}});
        }
    }
    co_return co_await connection_->write(id_, std::move(chunks));
}

asio::awaitable<bool> Stream::finish() {
    if (!connection_) co_return false;
    co_return co_await connection_->finish(id_);
}

Session::Session(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Session::~Session() {
    if (connection_ && !connection_->ended()) connection_->close(0, "");
}

asio::awaitable<base::Result<SessionRequest>> Session::next_request() {
    return connection_->next_request();
}

base::Result<void> Session::accept_request() { return connection_->accept_request(); }

asio::awaitable<base::Result<Stream>> Session::accept_stream() {
    auto id = co_await connection_->accept_stream();
    if (!id) co_return base::fail(std::move(id.error()));
    co_return Stream(connection_, *id);
}

asio::awaitable<base::Result<Stream>> Session::open_stream() {
    auto id = co_await connection_->open_stream();
    if (!id) co_return base::fail(std::move(id.error()));
    co_return Stream(connection_, *id);
}

asio::awaitable<std::optional<std::vector<std::uint8_t>>> Session::receive_datagram() {
    return connection_->receive_datagram();
}

bool Session::send_datagram(std::span<const std::uint8_t> payload) {
    const std::span<const std::uint8_t> pieces[] = {payload};
    return connection_->send_datagram(pieces);
}

bool Session::send_datagram(std::span<const std::span<const std::uint8_t>> pieces) {
    return connection_->send_datagram(pieces);
}

void Session::close(std::uint64_t code, std::string_view reason) {
    connection_->close(code, reason);
}

asio::awaitable<void> Session::wait_closed() { return connection_->wait_closed(); }

std::optional<CloseInfo> Session::close_info() const { return connection_->close_info(); }

asio::ip::udp::endpoint Session::remote_endpoint() const { return connection_->remote_endpoint(); }

}  // namespace webtransport
