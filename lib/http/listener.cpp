/*
 * Opens a listening TCP socket and hands it out in a movable owner, with system errors returned as
 * values.
 */
#include "lib/http/listener.h"

#include <boost/asio/io_context.hpp>

#include "lib/http/listener_impl.h"

namespace http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

TcpListener::TcpListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TcpListener::TcpListener(TcpListener&&) noexcept = default;
TcpListener& TcpListener::operator=(TcpListener&&) noexcept = default;
// The special members are defined here, where `Impl` is complete, because `unique_ptr` needs that
// to delete it. A moved-from listener holds a null `impl_` and must not be asked for its socket or
// address.
TcpListener::~TcpListener() = default;

std::expected<TcpListener, std::error_code> TcpListener::bind(asio::io_context& io,
                                                              std::string_view ip,
                                                              std::uint16_t port) {
    boost::system::error_code ec;
    // Accepts only numeric addresses; a name such as "localhost" is an error, not looked up.
    const auto address = asio::ip::make_address(std::string(ip), ec);
    if (ec) return std::unexpected(std::error_code(ec));
    const tcp::endpoint endpoint(address, port);
    tcp::acceptor acceptor(io);
    acceptor.open(endpoint.protocol(), ec);
    // Reusing the address lets a restarted server take a port whose old connections linger; a
    // port that another socket listens on still fails with "address in use".
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    // Each step runs only while `ec` is clear, so the first failure is the one returned.
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) return TcpListener(std::make_unique<Impl>(Impl{std::move(acceptor)}));
    return std::unexpected(std::error_code(ec));
}

base::Result<std::string> TcpListener::local_address() const {
    boost::system::error_code ec;
    // Asks the socket itself, so after binding port 0 this shows the port actually taken.
    const auto endpoint = impl_->acceptor.local_endpoint(ec);
    if (ec) return base::fail(base::Error(ec.message()));
    const auto address = endpoint.address();
    std::string ip = address.to_string();
    if (address.is_v6()) ip = "[" + ip + "]";
    return ip + ":" + std::to_string(endpoint.port());
}

}  // namespace http
