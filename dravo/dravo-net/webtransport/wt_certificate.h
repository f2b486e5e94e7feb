#pragma once
// The WebTransport listener's certificate: self-signed, short-lived, pinned by browsers through
// its SHA-256 hash instead of an authority.

#include <array>
#include <chrono>
#include <cstdint>

#include "lib/base/error.h"
#include "lib/webtransport/certificate.h"

namespace dravo::net {

/// One certificate build: the certificate (DER) with its key, and the SHA-256 of the DER.
struct WtCertificate {
    webtransport::Certificate identity;
    std::array<std::uint8_t, 32> hash{};
};

/// A fresh P-256 certificate for "localhost", 127.0.0.1 and ::1, valid from one hour before
/// `now` for `days` × 86,400 seconds.
base::Result<WtCertificate> make_wt_certificate(std::uint32_t days,
                                                std::chrono::system_clock::time_point now);

/// The same, made at the current time of the system clock.
base::Result<WtCertificate> make_wt_certificate(std::uint32_t days);

}  // namespace dravo::net
