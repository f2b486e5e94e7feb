#include "lib/webtransport/certificate.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace webtransport {
namespace {

template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using NamesPtr = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;
using TimePtr = std::unique_ptr<ASN1_TIME, Deleter<ASN1_TIME_free>>;
using BnPtr = std::unique_ptr<BIGNUM, Deleter<BN_free>>;

std::unexpected<base::Error> openssl_failure(std::string_view what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    char text[256] = "unknown error";
    if (code != 0) ERR_error_string_n(code, text, sizeof text);
    return base::fail("{}: {}", what, text);
}

bool set_time(ASN1_TIME* field, std::chrono::system_clock::time_point when) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch());
    return ASN1_TIME_adj(field, static_cast<time_t>(seconds.count()), 0, 0) != nullptr;
}

bool add_name(GENERAL_NAMES* names, int type, ASN1_STRING* value) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    if (name == nullptr) return false;
    GENERAL_NAME_set0_value(name, type, value);
    if (sk_GENERAL_NAME_push(names, name) == 0) {
        GENERAL_NAME_free(name);
        return false;
    }
    return true;
}

base::Result<void> add_alt_names(X509* cert, const CertificateRequest& request) {
    NamesPtr names(sk_GENERAL_NAME_new_null());
    if (!names) return openssl_failure("allocating the alternative names");
    for (const std::string& dns : request.dns_names) {
        ASN1_IA5STRING* text = ASN1_IA5STRING_new();
        if (text == nullptr ||
            ASN1_STRING_set(text, dns.data(), static_cast<int>(dns.size())) == 0 ||
            !add_name(names.get(), GEN_DNS, text)) {
            return openssl_failure("adding a DNS name");
        }
    }
    for (const std::string& ip : request.ip_addresses) {
        ASN1_OCTET_STRING* bytes = a2i_IPADDRESS(ip.c_str());
        if (bytes == nullptr) return base::fail("not an IP address: {}", ip);
        if (!add_name(names.get(), GEN_IPADD, bytes))
            return openssl_failure("adding an IP address");
    }
    ExtPtr ext(X509V3_EXT_i2d(NID_subject_alt_name, 0, names.get()));
    if (!ext || X509_add_ext(cert, ext.get(), -1) == 0) {
        return openssl_failure("adding the alternative names");
    }
    return {};
}

std::vector<std::uint8_t> der_of(const X509* cert) {
    const int size = i2d_X509(cert, nullptr);
    if (size <= 0) return {};
    std::vector<std::uint8_t> der(static_cast<std::size_t>(size));
    unsigned char* out = der.data();
    i2d_X509(cert, &out);
    return der;
}

std::vector<std::uint8_t> pkcs8_of(EVP_PKEY* key) {
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, Deleter<PKCS8_PRIV_KEY_INFO_free>> info(
        EVP_PKEY2PKCS8(key));
    if (!info) return {};
    const int size = i2d_PKCS8_PRIV_KEY_INFO(info.get(), nullptr);
    if (size <= 0) return {};
    std::vector<std::uint8_t> der(static_cast<std::size_t>(size));
    unsigned char* out = der.data();
    i2d_PKCS8_PRIV_KEY_INFO(info.get(), &out);
    return der;
}

}  // namespace

std::array<std::uint8_t, 32> sha256(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return digest;
}

base::Result<Certificate> make_self_signed_certificate(const CertificateRequest& request) {
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key) return openssl_failure("generating the P-256 key");

    CertPtr cert(X509_new());
    if (!cert || X509_set_version(cert.get(), X509_VERSION_3) == 0) {
        return openssl_failure("creating the certificate");
    }
    // A random positive 63-bit serial number.
    std::uint8_t serial_bytes[8];
    if (RAND_bytes(serial_bytes, sizeof serial_bytes) != 1) return openssl_failure("random serial");
    serial_bytes[0] &= 0x7f;
    BnPtr serial(BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr));
    if (!serial || BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())) == nullptr) {
        return openssl_failure("setting the serial number");
    }

    X509_NAME* name = X509_get_subject_name(cert.get());
    if (X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_UTF8,
            reinterpret_cast<const unsigned char*>(request.common_name.c_str()), -1, -1, 0) == 0 ||
        X509_set_issuer_name(cert.get(), name) == 0) {
        return openssl_failure("setting the subject");
    }
    if (!set_time(X509_getm_notBefore(cert.get()), request.not_before) ||
        !set_time(X509_getm_notAfter(cert.get()), request.not_after)) {
        return openssl_failure("setting the validity window");
    }
    if (X509_set_pubkey(cert.get(), key.get()) == 0) return openssl_failure("setting the key");
    if (auto names = add_alt_names(cert.get(), request); !names) return base::fail(names.error());
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        return openssl_failure("signing the certificate");
    }

    Certificate out;
    out.der = der_of(cert.get());
    out.key_der = pkcs8_of(key.get());
    if (out.der.empty() || out.key_der.empty()) return openssl_failure("encoding the certificate");
    out.sha256 = sha256(out.der);
    return out;
}

}  // namespace webtransport
