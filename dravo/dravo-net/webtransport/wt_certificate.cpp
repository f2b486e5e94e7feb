/*
 * Builds a self-signed localhost certificate whose window starts an hour before a given time; the
 * one-argument overload supplies the system clock, while the other lets a caller fix the time.
 */
#include "dravo/dravo-net/webtransport/wt_certificate.h"

namespace dravo::net {

base::Result<WtCertificate> make_wt_certificate(std::uint32_t days,
                                                std::chrono::system_clock::time_point now) {
    const auto not_before = now - std::chrono::hours(1);
    // Widened first: a 32-bit product would wrap from 49,711 days on.
    const auto not_after = not_before + std::chrono::seconds(std::int64_t{days} * 86'400);
    auto certificate = webtransport::make_self_signed_certificate(
        {"tovlen game server", {"localhost"}, {"127.0.0.1", "::1"}, not_before, not_after});
    if (!certificate)
        return base::fail(
            std::move(certificate.error()).context("making the WebTransport certificate"));
    WtCertificate out;
    out.hash = certificate->sha256;
    out.identity = std::move(*certificate);
    return out;
}

base::Result<WtCertificate> make_wt_certificate(std::uint32_t days) {
    return make_wt_certificate(days, std::chrono::system_clock::now());
}

}  // namespace dravo::net
