/*
 * Turns PEM text into a TLS server configuration and swaps it in a shared holder. ws_tls_config()
 * splits both texts with pem_sections(), decodes the certificates and the first private key, and
 * loads them into a new context, returning an error at the first step that fails. new_ws_tls() and
 * replace_ws_tls() both build through it, so a holder only receives a finished configuration.
 * Readers and the replacer meet at the holder's lock, which guards just the pointer.
 */
#include "dravo/dravo-net/ws/ws_tls.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>
#include <string_view>
#include <vector>

#include "dravo/dravo-net/ws/ws_tls_impl.h"

namespace dravo::net {

namespace {

/// The text of OpenSSL's oldest queued error (the queue is emptied).
std::string openssl_error(std::string_view fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    // A call can fail without queuing an error; the caller's fallback then keeps the message from
    // being empty.
    if (code == 0) return std::string(fallback);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

/// One section of a PEM text: its label and its decoded bytes.
struct PemSection {
    std::string label;
    std::vector<unsigned char> der;
};

/// Every section of `text` in order, or the reader's error for a malformed one.
base::Result<std::vector<PemSection>> pem_sections(const std::string& text) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
    std::vector<PemSection> out;
    // openssl_error() reports the oldest entry, so one left by earlier work on this thread would
    // be blamed for this text.
    ERR_clear_error();
    for (;;) {
        char* name = nullptr;
        char* header = nullptr;
        unsigned char* data = nullptr;
        long len = 0;
        if (PEM_read_bio(bio.get(), &name, &header, &data, &len) != 1) {
            const unsigned long code = ERR_peek_last_error();
            // Finding no further start line is how the reader signals the end of the input. Text
            // with no PEM section therefore gives an empty list, not an error, and the callers
            // check for that.
            if (ERR_GET_LIB(code) == ERR_LIB_PEM && ERR_GET_REASON(code) == PEM_R_NO_START_LINE) {
                ERR_clear_error();
                return out;
            }
            return base::fail("{}", openssl_error("unreadable PEM"));
        }
        // The section is copied, so the three buffers OpenSSL allocated are freed on each round.
        out.push_back({name, std::vector<unsigned char>(data, data + len)});
        OPENSSL_free(name);
        OPENSSL_free(header);
        OPENSSL_free(data);
    }
}

}  // namespace

base::Result<std::shared_ptr<const TlsConfig>> ws_tls_config(const TlsPem& pem) {
    using X509Ptr = std::unique_ptr<X509, decltype(&X509_free)>;
    auto cert_sections = pem_sections(pem.cert);
    if (!cert_sections)
        return base::fail(std::move(cert_sections.error()).context("the WebSocket certificate"));
    std::vector<X509Ptr> chain;
    for (const auto& section : *cert_sections) {
        if (section.label != "CERTIFICATE") continue;
        // d2i_X509 advances the pointer it is given, hence a separate variable.
        const unsigned char* p = section.der.data();
        X509* cert = d2i_X509(nullptr, &p, static_cast<long>(section.der.size()));
        if (cert == nullptr) {
            return base::fail("the WebSocket certificate: {}", openssl_error("not a certificate"));
        }
        chain.emplace_back(cert, &X509_free);
    }
    if (chain.empty()) return base::fail("the WebSocket certificate: no certificate in the PEM");

    auto key_sections = pem_sections(pem.key);
    if (!key_sections)
        return base::fail(std::move(key_sections.error()).context("the WebSocket key"));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(nullptr, &EVP_PKEY_free);
    // The first section with a known key label decides, and later ones are not read. Others, such
    // as an "EC PARAMETERS" block before the key, are skipped; a PEM holding only "ENCRYPTED
    // PRIVATE KEY" ends as "no items found".
    for (const auto& section : *key_sections) {
        int type = 0;
        if (section.label == "RSA PRIVATE KEY")
            type = EVP_PKEY_RSA;
        else if (section.label == "EC PRIVATE KEY")
            type = EVP_PKEY_EC;
        else if (section.label != "PRIVATE KEY")
            continue;
        const unsigned char* p = section.der.data();
        const long len = static_cast<long>(section.der.size());
        // Type 0 stands for "PRIVATE KEY", whose label does not name the algorithm, so OpenSSL
        // finds it from the content.
        EVP_PKEY* parsed = type == 0 ? d2i_AutoPrivateKey(nullptr, &p, len)
                                     : d2i_PrivateKey(type, nullptr, &p, len);
        if (parsed == nullptr) {
            return base::fail("the WebSocket key: {}", openssl_error("not a private key"));
        }
        key.reset(parsed);
        break;
    }
    if (!key) return base::fail("the WebSocket key: no items found");

    auto config = std::make_shared<TlsConfig>();
    SSL_CTX* ctx = config->context.native_handle();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctx, TLS1_3_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);
    // The count is -1 for a null list, so this covers both a missing and an empty one.
    if (sk_SSL_CIPHER_num(SSL_CTX_get_ciphers(ctx)) <= 0) {
        return base::fail("TLS: no usable cipher suites configured");
    }
    ERR_clear_error();
    bool ok = SSL_CTX_use_certificate(ctx, chain.front().get()) == 1;
    // The first certificate in the PEM is the server's own and the rest are sent as its chain, so
    // their order matters. The chain belongs to the context's current certificate, which must be
    // set first. add1 takes its own reference, leaving the one in `chain` to be freed as usual.
    for (std::size_t i = 1; ok && i < chain.size(); ++i) {
        ok = SSL_CTX_add1_chain_cert(ctx, chain[i].get()) == 1;
    }
    ok = ok && SSL_CTX_use_PrivateKey(ctx, key.get()) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    if (!ok) {
        return base::fail("the WebSocket certificate and key: {}",
                          openssl_error("the key does not match the certificate"));
    }
    return std::shared_ptr<const TlsConfig>(std::move(config));
}

base::Result<std::shared_ptr<WsTls>> new_ws_tls(const TlsPem& pem) {
    auto config = ws_tls_config(pem);
    if (!config) return base::fail(std::move(config.error()));
    return std::make_shared<WsTls>(std::move(*config));
}

std::shared_ptr<const TlsConfig> current_ws_tls(const WsTls& tls) {
    // The pointer is copied under the lock, and the copy keeps this configuration alive for its
    // user after a replacement.
    std::shared_lock lock(tls.lock);
    return tls.current;
}

base::Result<void> replace_ws_tls(WsTls& tls, const TlsPem& pem) {
    auto config = ws_tls_config(pem);
    if (!config) return base::fail(std::move(config.error()));
    // Taken only after the slow parsing, so readers wait for no more than the pointer's
    // replacement.
    std::unique_lock lock(tls.lock);
    tls.current = std::move(*config);
    return {};
}

}  // namespace dravo::net
