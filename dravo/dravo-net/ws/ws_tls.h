#pragma once
// TLS for the WebSocket listener: a server configuration built from a PEM certificate chain and
// a PEM private key (RSA PKCS#1, PKCS#8 or EC SEC1), TLS 1.3 and 1.2 with the library's default
// suites and groups, no client authentication and no ALPN; and the listener's replaceable
// holder of it, so a renewed certificate serves the connections accepted after it.

#include <memory>
#include <string>

#include "lib/base/error.h"

namespace dravo::net {

/// The certificate PEM text and the private-key PEM text, read whole from their files.
struct TlsPem {
    std::string cert;
    std::string key;
    bool operator==(const TlsPem&) const = default;
};

/// A built TLS server configuration, immutable and shared by the connections that use it.
class TlsConfig;

/// Builds the configuration; errors read "the WebSocket certificate: ...", "the WebSocket
/// key: ...", "TLS: ..." or "the WebSocket certificate and key: ...".
base::Result<std::shared_ptr<const TlsConfig>> ws_tls_config(const TlsPem& pem);

/// The listener's replaceable configuration (a reader-writer lock around the current one).
class WsTls;

/// A new holder of `ws_tls_config(pem)`, or that function's error.
base::Result<std::shared_ptr<WsTls>> new_ws_tls(const TlsPem& pem);

/// The configuration in service now.
std::shared_ptr<const TlsConfig> current_ws_tls(const WsTls& tls);

/// Builds a configuration from `pem` and puts it in service for later connections; on failure
/// the current one stays.
base::Result<void> replace_ws_tls(WsTls& tls, const TlsPem& pem);

}  // namespace dravo::net
