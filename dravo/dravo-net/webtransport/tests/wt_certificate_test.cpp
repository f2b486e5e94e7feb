// The WebTransport certificate: key, signature, names, window on a given clock and hash.

#include "dravo/dravo-net/webtransport/wt_certificate.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

#include "lib/base/hex.h"

namespace dravo::net {
namespace {

using namespace std::chrono;

// Lets unique_ptr free the certificate on every exit, including the early return of a failed
// ASSERT.
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};

// d2i_X509 advances the pointer it is given, so a local copy is passed. Malformed DER yields a
// null pointer.
std::unique_ptr<X509, X509Free> parse(const std::vector<std::uint8_t>& der) {
    const unsigned char* p = der.data();
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

// ASN1_TIME_to_tm fills the fields in GMT and strftime prints them unconverted, so the text does
// not depend on the machine's time zone.
std::string utc_text(const ASN1_TIME* t) {
    std::tm tm{};
    ASN1_TIME_to_tm(t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

system_clock::time_point utc(int y, unsigned mo, unsigned d, int h, int mi) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi};
}

TEST(WtCertificate, WindowKeyNamesAndHash) {
    struct Case {
        system_clock::time_point now;
        std::uint32_t days;
        std::string not_before;
        std::string not_after;
    };
    // Taking one hour off crosses a year in the first case and a month in the second: 2026-03-01
    // 00:05 becomes 2026-02-28 23:05, and 13 days later is 2026-03-13 23:05. The end is counted
    // from that earlier start, not from `now`.
    const Case cases[] = {
        {utc(2026, 1, 1, 0, 30), 13, "2025-12-31 23:30:00", "2026-01-13 23:30:00"},
        {utc(2026, 3, 1, 0, 5), 13, "2026-02-28 23:05:00", "2026-03-13 23:05:00"},
        {utc(2024, 3, 1, 12, 0), 1, "2024-03-01 11:00:00", "2024-03-02 11:00:00"},
    };
    for (const auto& c : cases) {
        auto made = make_wt_certificate(c.days, c.now);
        ASSERT_TRUE(made) << made.error().to_string();
        auto cert = parse(made->identity.der);
        ASSERT_TRUE(cert);
        EXPECT_EQ(utc_text(X509_get0_notBefore(cert.get())), c.not_before);
        EXPECT_EQ(utc_text(X509_get0_notAfter(cert.get())), c.not_after);
        EXPECT_EQ(X509_get_version(cert.get()), X509_VERSION_3);
        EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_ecdsa_with_SHA256);
        EVP_PKEY* key = X509_get0_pubkey(cert.get());
        char group[64] = {};
        std::size_t len = 0;
        ASSERT_EQ(EVP_PKEY_get_group_name(key, group, sizeof group, &len), 1);
        EXPECT_STREQ(group, "prime256v1");
        // Checks the signature only, not the dates, so the window from 2024 passes on any day.
        EXPECT_EQ(X509_verify(cert.get(), key), 1);  // self-signed with its own key

        // X509_get_ext_d2i decodes the extension into a new list that the caller owns, while the
        // get0 getters lend pointers that the certificate keeps.
        auto* names = static_cast<GENERAL_NAMES*>(
            X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr));
        ASSERT_NE(names, nullptr);
        ASSERT_EQ(sk_GENERAL_NAME_num(names), 3);
        // Entries are read by position, so the DNS name must come first and the addresses must
        // follow, IPv4 before IPv6.
        const GENERAL_NAME* dns = sk_GENERAL_NAME_value(names, 0);
        ASSERT_EQ(dns->type, GEN_DNS);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns->d.dNSName))),
                  "localhost");
        const GENERAL_NAME* v4 = sk_GENERAL_NAME_value(names, 1);
        const GENERAL_NAME* v6 = sk_GENERAL_NAME_value(names, 2);
        ASSERT_EQ(v4->type, GEN_IPADD);
        ASSERT_EQ(v6->type, GEN_IPADD);
        // An address entry holds raw bytes in network order, 4 for IPv4 and 16 for IPv6.
        EXPECT_EQ(base::hex_string(std::span(ASN1_STRING_get0_data(v4->d.iPAddress),
                                             ASN1_STRING_length(v4->d.iPAddress))),
                  "7f000001");
        EXPECT_EQ(base::hex_string(std::span(ASN1_STRING_get0_data(v6->d.iPAddress),
                                             ASN1_STRING_length(v6->d.iPAddress))),
                  "00000000000000000000000000000001");
        GENERAL_NAMES_free(names);

        EXPECT_EQ(made->hash, webtransport::sha256(made->identity.der));
        const std::string text = base::hex_string(made->hash);
        EXPECT_EQ(text.size(), 64u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(WtCertificate, EveryBuildHasItsOwnKeyAndHash) {
    auto first = make_wt_certificate(13);
    auto second = make_wt_certificate(13);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->hash, second->hash);
    EXPECT_NE(first->identity.key_der, second->identity.key_der);
    // Made now: valid from an hour ago.
    auto cert = parse(first->identity.der);
    const std::time_t now = std::time(nullptr);
    // X509_cmp_time returns 0 on error, so the strict comparisons also reject a time it could not
    // read. Its parameter is a non-const pointer, hence the cast.
    EXPECT_LT(X509_cmp_time(X509_get0_notBefore(cert.get()), const_cast<std::time_t*>(&now)), 0);
    EXPECT_GT(X509_cmp_time(X509_get0_notAfter(cert.get()), const_cast<std::time_t*>(&now)), 0);
}

}  // namespace
}  // namespace dravo::net
