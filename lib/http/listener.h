#pragma once
// A TCP listener bound before anything is served on it, so that a caller can report a port in
// use before it starts other work.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace http {

/// A bound, listening TCP socket on an I/O context.
class TcpListener {
  public:
    /// Binds `ip` and `port` (0: the system picks one) and listens; the system's error when
    /// either fails (`std::errc::address_in_use` for a port that is taken).
    static std::expected<TcpListener, std::error_code> bind(boost::asio::io_context& io,
                                                            std::string_view ip,
                                                            std::uint16_t port);

    TcpListener(TcpListener&&) noexcept;
    TcpListener& operator=(TcpListener&&) noexcept;
    ~TcpListener();

    /// The bound address as "ip:port" (an IPv6 address in brackets).
    base::Result<std::string> local_address() const;

    struct Impl;
    /// The socket itself, for the server.
    Impl& impl() { return *impl_; }

  private:
    explicit TcpListener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
