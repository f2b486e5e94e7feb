#pragma once
// Certificate renewal: every hour the WebTransport certificate is renewed once it is 12 days
// old, and the WebSocket PEM files are read again and put in service when they changed. Every
// failure is written on standard error and retried an hour later; none stops the server.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dravo/dravo-net/queue.h"
#include "dravo/dravo-server/session/options.h"
#include "lib/base/error.h"

namespace boost::asio {
class io_context;
}

namespace dravo::server {

/// Age at which the WebTransport certificate is renewed (s): 12 days.
inline constexpr std::uint64_t renewal_age_secs = 1'036'800;
/// Validity of a renewed WebTransport certificate (days).
inline constexpr std::uint32_t renewed_validity_days = 13;
/// Time between two checks (s).
inline constexpr std::uint64_t renewal_period_secs = 3600;

/// The operations a renewal check calls, so that tests can stand in for the transport.
struct RenewalCalls {
    /// Makes and installs a new WebTransport certificate (validity in days); its hash in hex.
    std::function<base::Result<std::string>(std::uint32_t)> renew_wt;
    /// Installs new WebSocket TLS settings.
    std::function<base::Result<void>(const TlsPem&)> set_ws;
    /// Reads the PEM files.
    std::function<base::Result<TlsPem>(const TlsFiles&)> read_pem = read_tls_files;
    /// Writes one line (without its line feed) on standard error.
    std::function<void(const std::string&)> print;
};

/// The renewal task's state between two checks.
struct RenewalState {
    RenewalCalls calls;
    std::optional<TlsFiles> pem_paths;
    std::optional<TlsPem> last_pem;
    /// When the WebTransport certificate was last made (s since the Unix epoch).
    std::uint64_t last_renewal = 0;
    net::QueueSender<std::string> renewed;
};

/// One hourly check at `now` (s since the Unix epoch).
void renewal_check(RenewalState& state, std::uint64_t now);

/// Seconds since the Unix epoch, 0 before it.
std::uint64_t unix_now_secs();

/// Spawns the renewal task on `io` (first check an hour from now); returns the receiving end
/// of the renewed-hash queue.
net::QueueReceiver<std::string> start_certificate_renewal(boost::asio::io_context& io,
                                                          RenewalCalls calls,
                                                          std::optional<TlsFiles> pem_paths,
                                                          std::optional<TlsPem> pem_at_start);

}  // namespace dravo::server
