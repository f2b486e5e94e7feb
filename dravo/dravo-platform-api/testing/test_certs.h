#pragma once
// A certificate authority and a server certificate for 127.0.0.1 and localhost, made afresh at
// test time (nothing secret is ever kept in the repository).

#include <string>

namespace dravo::platform_api::testing {

/// PEM texts of a fresh test CA and of a server certificate that it signed.
struct TestCertificates {
    std::string ca_pem;
    std::string server_cert_pem;
    std::string server_key_pem;
};

/// Makes a new CA and server certificate (EC P-256, valid for a day).
TestCertificates make_test_certificates();

}  // namespace dravo::platform_api::testing
