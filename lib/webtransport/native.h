#pragma once
// The ngtcp2 and GnuTLS objects of a connection, and the server's TLS identity. Included only
// by this library's .cpp files.

#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>

#include <memory>

#include "lib/base/error.h"
#include "lib/webtransport/certificate.h"
#include "lib/webtransport/connection.h"

namespace webtransport {

/// A GnuTLS certificate credential made from one certificate and key; connections that took
/// it keep it alive after the endpoint moved on to a newer one.
class TlsIdentity {
  public:
    static base::Result<std::shared_ptr<const TlsIdentity>> make(const Certificate& certificate);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity&) = delete;
    TlsIdentity& operator=(const TlsIdentity&) = delete;

    gnutls_certificate_credentials_t credentials() const { return credentials_; }

  private:
    TlsIdentity() = default;
    gnutls_certificate_credentials_t credentials_ = nullptr;
};

struct Connection::Native {
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t tls = nullptr;
    gnutls_certificate_credentials_t client_credentials = nullptr;
    std::shared_ptr<const TlsIdentity> identity;
    ngtcp2_crypto_conn_ref ref{};

    ~Native();
};

/// Sets up the TLS session of `native` for `role` (ALPN "h3", TLS 1.3 only); a client accepts
/// only a certificate whose SHA-256 equals the connection's pinned hash.
base::Result<void> setup_tls(Connection::Native& native, Connection::Role role,
                             Connection& connection);

/// Fills `out` with random bytes.
void random_bytes(std::uint8_t* out, std::size_t size);

/// The time stamps given to ngtcp2: the steady clock in nanoseconds.
ngtcp2_tstamp now_ts();

}  // namespace webtransport
