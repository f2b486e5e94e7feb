#pragma once
// The settings record of the WebTransport sessions and the shared endpoint handle, apart from
// the Asio headers the listener itself needs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace webtransport {
class Endpoint;
}  // namespace webtransport

namespace dravo::net {

/// Time limits and sizes of the WebTransport sessions.
struct WtLimits {
    std::chrono::milliseconds handshake{5000};    ///< until the session request is accepted
    std::chrono::milliseconds stream_open{5000};  ///< until the client opened its stream
    std::chrono::milliseconds idle{20000};        ///< since the last completed stream read
    std::chrono::milliseconds write{2000};        ///< one queued message
    std::chrono::milliseconds close_flush{1000};  ///< the whole close procedure, and per message
    std::size_t max_datagram = 1150;              ///< largest message sent as a datagram (bytes)
};

/// The running QUIC endpoint, shared by the accept loop and the listeners record.
using WtEndpoint = std::shared_ptr<webtransport::Endpoint>;

/// Days each WebTransport certificate is valid, at start and at every renewal.
inline constexpr std::uint32_t wt_certificate_days = 13;

}  // namespace dravo::net
