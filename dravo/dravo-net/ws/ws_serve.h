#pragma once
// Serving one accepted WebSocket connection, plain or over TLS, from its handshake to its end
// (see server.h for the limits). The task keeps itself alive and ends by itself.

#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <memory>
#include <optional>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/server.h"

namespace dravo::net {

/// Serves `socket` as a plain WebSocket connection from `peer`, reporting to `sink`. With a
/// `loopback_port` (the listener listens on a loopback address) an upgrade request that names
/// another host than a loopback one with that port gets 421.
void serve_ws_plain(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                    EventSink sink, const WsTimeouts& timeouts,
                    std::optional<std::uint16_t> loopback_port);

/// Serves `socket` as a WebSocket over TLS with `config` for the whole connection.
void serve_ws_tls(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                  EventSink sink, const WsTimeouts& timeouts,
                  std::optional<std::uint16_t> loopback_port,
                  std::shared_ptr<const TlsConfig> config);

}  // namespace dravo::net
