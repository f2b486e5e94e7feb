#pragma once
// Self-signed ECDSA P-256 certificates for QUIC servers that clients pin by hash.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/base/error.h"

namespace webtransport {

/// What a self-signed certificate says.
struct CertificateRequest {
    std::string common_name;
    std::vector<std::string> dns_names;     ///< subject alternative DNS names, in order
    std::vector<std::string> ip_addresses;  ///< subject alternative IP addresses (text), after them
    std::chrono::system_clock::time_point not_before;
    std::chrono::system_clock::time_point not_after;
};

/// A certificate (DER), its private key (PKCS#8 DER) and the SHA-256 digest of the DER.
struct Certificate {
    std::vector<std::uint8_t> der;
    std::vector<std::uint8_t> key_der;
    std::array<std::uint8_t, 32> sha256{};
};

/// Makes a fresh P-256 key pair and an X.509 v3 certificate signed with it (ECDSA-SHA256).
base::Result<Certificate> make_self_signed_certificate(const CertificateRequest& request);

/// The SHA-256 digest of `bytes`.
std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes);

}  // namespace webtransport
