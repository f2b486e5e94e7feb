#pragma once
// Test certificates made with OpenSSL: keys of each kind and certificates signed by themselves
// or by a test authority, as PEM texts.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace dravo::net::testing {

using KeyPtr = std::shared_ptr<EVP_PKEY>;
using CertPtr = std::shared_ptr<X509>;

inline KeyPtr ec_key() {
    return KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free);
}
inline KeyPtr rsa_key() {
    return KeyPtr(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)),
                  EVP_PKEY_free);
}

/// A certificate for `name` with `key`, signed by `issuer_key` (and named after `issuer`), or by
/// itself when no issuer is given.
inline CertPtr make_cert(const std::string& name, const KeyPtr& key,
                         const CertPtr& issuer = nullptr, const KeyPtr& issuer_key = nullptr) {
    CertPtr cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer.get()) : subject);
    X509_set_pubkey(cert.get(), key.get());
    X509_sign(cert.get(), issuer_key ? issuer_key.get() : key.get(), EVP_sha256());
    return cert;
}

template <class Write>
std::string pem_of(Write&& write) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    write(bio.get());
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(len));
}

inline std::string cert_pem(const CertPtr& cert) {
    return pem_of([&](BIO* b) { PEM_write_bio_X509(b, cert.get()); });
}
/// PKCS#8.
inline std::string key_pem(const KeyPtr& key) {
    return pem_of([&](BIO* b) {
        PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}
/// PKCS#1 for RSA, SEC1 for EC.
inline std::string traditional_key_pem(const KeyPtr& key) {
    return pem_of([&](BIO* b) {
        PEM_write_bio_PrivateKey_traditional(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

/// The common name of a certificate.
inline std::string common_name(X509* cert) {
    char text[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, text, sizeof text);
    return text;
}

}  // namespace dravo::net::testing
