#pragma once
// Serving one accepted WebSocket connection, plain or over TLS, from its handshake to its end
// (see server.h for the limits). The task keeps itself alive and ends by itself.

#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <optional>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/server.h"

namespace dravo::net {

/// Serves `socket` as a plain WebSocket connection from `peer`, reporting to `sink`.
void serve_ws_plain(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                    EventSink sink, const WsTimeouts& timeouts);

/// Serves `socket` as a WebSocket over TLS with `config` for the whole connection.
void serve_ws_tls(boost::asio::ip::tcp::socket socket, std::optional<IpAddress> peer,
                  EventSink sink, const WsTimeouts& timeouts,
                  std::shared_ptr<const TlsConfig> config);

}  // namespace dravo::net
