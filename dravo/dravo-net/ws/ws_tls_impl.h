#pragma once
// The definitions behind ws_tls.h, for the .cpp files that run TLS (they pull in Asio's SSL).

#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <shared_mutex>

#include "dravo/dravo-net/ws/ws_tls.h"

namespace dravo::net {

class TlsConfig {
  public:
    TlsConfig() : context(boost::asio::ssl::context::tls_server) {}
    /// Read-only once built; handshakes take it by const reference through `native()`.
    mutable boost::asio::ssl::context context;
};

class WsTls {
  public:
    explicit WsTls(std::shared_ptr<const TlsConfig> config) : current(std::move(config)) {}
    mutable std::shared_mutex lock;
    std::shared_ptr<const TlsConfig> current;
};

}  // namespace dravo::net
