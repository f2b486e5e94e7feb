#pragma once
// The WebTransport listener: a QUIC endpoint with a self-signed certificate renewed in place,
// its accept loop, and one session task per connection that carries the game protocol on the
// client's bidirectional stream (4-byte little-endian length frames) and sends small
// unreliable messages as datagrams.

#include <array>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "dravo/dravo-net/conn.h"
#include "dravo/dravo-net/webtransport/wt_limits.h"
#include "lib/base/error.h"

namespace webtransport {
class Session;
class Stream;
}  // namespace webtransport

namespace dravo::net {

/// What starting the listener gives: the bound address, the endpoint and the certificate hash.
struct WtStart {
    boost::asio::ip::udp::endpoint address;
    WtEndpoint endpoint;
    std::array<std::uint8_t, 32> hash{};
};

/// Makes the certificate (valid `days`), binds `bind` and starts the accept loop on
/// `executor`; every connection's events go to `sink`.
base::Result<WtStart> start_webtransport(boost::asio::any_io_executor executor,
                                         const boost::asio::ip::udp::endpoint& bind,
                                         std::uint32_t days, EventSink sink, WtLimits limits = {});

/// Makes a new certificate and serves it to connections that arrive from now on; open
/// sessions keep theirs. The new hash as 64 hexadecimal characters.
base::Result<std::string> renew_wt_certificate(const WtEndpoint& endpoint, std::uint32_t days);

/// Accepts connections for as long as the endpoint runs, each into a session task of its own.
boost::asio::awaitable<void> wt_accept_loop(WtEndpoint endpoint, EventSink sink, WtLimits limits);

/// Serves one connection from its handshake to its end.
boost::asio::awaitable<void> wt_session(std::unique_ptr<webtransport::Session> incoming,
                                        EventSink sink, WtLimits limits);

/// Sends one queued message within `limit`: a small unreliable one as a datagram when the
/// peer takes it, everything else as a length-prefixed frame on the stream. False when it did
/// not go out in time or the stream failed.
boost::asio::awaitable<bool> send_framed(const Outbound& item, webtransport::Session& session,
                                         webtransport::Stream& stream,
                                         std::chrono::milliseconds limit, std::size_t max_datagram);

}  // namespace dravo::net
