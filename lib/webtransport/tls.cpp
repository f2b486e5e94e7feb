// GnuTLS set-up of QUIC connections: the server's certificate credential and the client's
// check of the server certificate against a pinned SHA-256 hash.

#include <gnutls/crypto.h>
#include <gnutls/x509.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include <algorithm>

#include "lib/webtransport/native.h"

namespace webtransport {
namespace {

// TLS 1.3 only, as QUIC requires; the suites and groups QUIC stacks commonly offer.
constexpr const char* priority =
    "%DISABLE_TLS13_COMPAT_MODE:NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:"
    "+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-CCM:-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:"
    "+GROUP-SECP384R1:+GROUP-SECP521R1";

std::unexpected<base::Error> gnutls_failure(std::string_view what, int code) {
    return base::fail("{}: {}", what, gnutls_strerror(code));
}

int verify_pinned(gnutls_session_t session) {
    auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(session));
    auto* connection = static_cast<Connection*>(ref->user_data);
    unsigned int count = 0;
    const gnutls_datum_t* certs = gnutls_certificate_get_peers(session, &count);
    if (certs == nullptr || count == 0) return GNUTLS_E_CERTIFICATE_ERROR;
    const auto digest = sha256(std::span(certs[0].data, certs[0].size));
    return digest == connection->pinned_sha256() ? 0 : GNUTLS_E_CERTIFICATE_ERROR;
}

}  // namespace

base::Result<std::shared_ptr<const TlsIdentity>> TlsIdentity::make(const Certificate& certificate) {
    std::shared_ptr<TlsIdentity> identity(new TlsIdentity());
    if (int rv = gnutls_certificate_allocate_credentials(&identity->credentials_); rv != 0) {
        return gnutls_failure("allocating the TLS credential", rv);
    }
    gnutls_datum_t cert{const_cast<unsigned char*>(certificate.der.data()),
                        static_cast<unsigned int>(certificate.der.size())};
    gnutls_datum_t key{const_cast<unsigned char*>(certificate.key_der.data()),
                       static_cast<unsigned int>(certificate.key_der.size())};
    if (int rv = gnutls_certificate_set_x509_key_mem2(
            identity->credentials_, &cert, &key, GNUTLS_X509_FMT_DER, nullptr, GNUTLS_PKCS_PLAIN);
        rv < 0) {
        return gnutls_failure("loading the certificate into TLS", rv);
    }
    return std::shared_ptr<const TlsIdentity>(std::move(identity));
}

TlsIdentity::~TlsIdentity() {
    if (credentials_ != nullptr) gnutls_certificate_free_credentials(credentials_);
}

Connection::Native::~Native() {
    if (conn != nullptr) ngtcp2_conn_del(conn);
    if (tls != nullptr) gnutls_deinit(tls);
    if (client_credentials != nullptr) gnutls_certificate_free_credentials(client_credentials);
}

base::Result<void> setup_tls(Connection::Native& native, Connection::Role role,
                             Connection& connection) {
    const bool server = role == Connection::Role::server;
    const unsigned flags = (server ? GNUTLS_SERVER : GNUTLS_CLIENT) | GNUTLS_NO_END_OF_EARLY_DATA;
    if (int rv = gnutls_init(&native.tls, flags); rv != 0) return gnutls_failure("TLS session", rv);
    if (int rv = gnutls_priority_set_direct(native.tls, priority, nullptr); rv != 0) {
        return gnutls_failure("TLS priorities", rv);
    }
    const int configured = server ? ngtcp2_crypto_gnutls_configure_server_session(native.tls)
                                  : ngtcp2_crypto_gnutls_configure_client_session(native.tls);
    if (configured != 0) return base::fail("configuring TLS for QUIC");
    native.ref.get_conn = [](ngtcp2_crypto_conn_ref* ref) {
        return static_cast<Connection*>(ref->user_data)->native().conn;
    };
    native.ref.user_data = &connection;
    gnutls_session_set_ptr(native.tls, &native.ref);

    gnutls_certificate_credentials_t credentials = nullptr;
    if (server) {
        credentials = native.identity->credentials();
    } else {
        if (int rv = gnutls_certificate_allocate_credentials(&native.client_credentials); rv != 0) {
            return gnutls_failure("allocating the TLS credential", rv);
        }
        credentials = native.client_credentials;
        gnutls_session_set_verify_function(native.tls, verify_pinned);
        gnutls_server_name_set(native.tls, GNUTLS_NAME_DNS, "localhost", 9);
    }
    if (int rv = gnutls_credentials_set(native.tls, GNUTLS_CRD_CERTIFICATE, credentials); rv != 0) {
        return gnutls_failure("TLS credential", rv);
    }
    gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>("h3")), 2};
    if (int rv = gnutls_alpn_set_protocols(native.tls, &alpn, 1, GNUTLS_ALPN_MANDATORY); rv != 0) {
        return gnutls_failure("TLS application protocol", rv);
    }
    ngtcp2_conn_set_tls_native_handle(native.conn, native.tls);
    return {};
}

void random_bytes(std::uint8_t* out, std::size_t size) { gnutls_rnd(GNUTLS_RND_RANDOM, out, size); }

}  // namespace webtransport
