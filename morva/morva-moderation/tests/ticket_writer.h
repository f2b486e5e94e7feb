#pragma once
// A test-side issuer of join tickets: an Ed25519 key made by OpenSSL, the claims written in
// any of the seven layouts (17 fields down to 11), and the signed ticket around a payload.

#include <openssl/evp.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/hex.h"
#include "lib/binser/writer.h"
#include "morva/morva-moderation/ticket_key.h"
#include "morva/morva-moderation/tickets.h"

namespace morva::moderation::testing {

/// Claims of a ticket that every check admits on server "srv-1" until 2100.
inline TicketClaims sample_claims() {
    TicketClaims c;
    c.account_id = 42;
    c.handle = "ann_h";
    c.shown_name = "Ann";
    c.age_band = "adult";
    c.aux_text = "aux";
    c.server_id = "srv-1";
    c.expires = 4102444800;
    c.blocked = {7, -3};
    c.friends = {9};
    c.look.palette_a = 3;
    c.look.style_b = 2;
    c.look.look_text1 = "cap";
    c.look.look_text3 = "wings";
    c.look.look_text4 = "boots";
    c.avatar_byte = 1;
    c.user_id = 77;
    c.extra_value = -5;
    return c;
}

inline void write_optional_text(binser::Writer& w, const std::optional<std::string>& text) {
    w.option_tag(text.has_value());
    if (text) w.string(*text);
}

/// The claims' payload in the layout of `fields` fields (17 down to 11), with `role` as the
/// role word.
inline std::vector<std::uint8_t> claims_payload(const TicketClaims& c, int fields = 17,
                                                const std::string& role = "player") {
    std::vector<std::uint8_t> out;
    binser::Writer w(out);
    w.i64(c.account_id);
    w.string(c.handle);
    w.string(c.shown_name);
    w.string(c.age_band);
    w.string(c.aux_text);
    out.insert(out.end(), c.aux_bytes.begin(), c.aux_bytes.end());
    w.string(c.server_id);
    w.string(role);
    w.i64(c.expires);
    w.varint(c.blocked.size());
    for (std::int64_t n : c.blocked) w.i64(n);
    w.varint(c.friends.size());
    for (std::int64_t n : c.friends) w.i64(n);
    if (fields >= 12) {
        w.u8(c.look.palette_a);
        w.u8(c.look.style_b);
        write_optional_text(w, c.look.look_text1);
        write_optional_text(w, c.look.look_text2);
        write_optional_text(w, c.look.look_text3);
    }
    if (fields >= 13) w.u8(c.avatar_byte);
    if (fields >= 14) write_optional_text(w, c.look.look_text4);
    if (fields >= 15) {
        w.option_tag(c.user_id.has_value());
        if (c.user_id) w.varint(*c.user_id);
    }
    if (fields >= 16) {
        w.option_tag(c.packed_look.has_value());
        if (c.packed_look) out.insert(out.end(), c.packed_look->begin(), c.packed_look->end());
    }
    if (fields >= 17) {
        w.option_tag(c.extra_value.has_value());
        if (c.extra_value) w.i64(*c.extra_value);
    }
    return out;
}

/// The ticket record: the payload and the signature as two byte strings.
inline std::vector<std::uint8_t> ticket_bytes(const std::vector<std::uint8_t>& payload,
                                              const std::vector<std::uint8_t>& signature) {
    std::vector<std::uint8_t> out;
    binser::Writer w(out);
    w.bytes(payload);
    w.bytes(signature);
    return out;
}

/// An Ed25519 key pair made by OpenSSL for the test.
class TicketIssuer {
  public:
    TicketIssuer() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (!ctx || EVP_PKEY_keygen_init(ctx) != 1 || EVP_PKEY_keygen(ctx, &key_) != 1) {
            std::abort();
        }
        EVP_PKEY_CTX_free(ctx);
        std::size_t len = public_.bytes.size();
        if (EVP_PKEY_get_raw_public_key(key_, public_.bytes.data(), &len) != 1) std::abort();
    }
    ~TicketIssuer() { EVP_PKEY_free(key_); }
    TicketIssuer(const TicketIssuer&) = delete;
    TicketIssuer& operator=(const TicketIssuer&) = delete;

    const TicketKey& public_key() const { return public_; }

    /// The public key as the `--ticket-key` text.
    std::string key_hex() const { return base::hex_string(public_.bytes); }

    std::vector<std::uint8_t> sign(const std::vector<std::uint8_t>& message) const {
        std::vector<std::uint8_t> signature(64);
        std::size_t len = signature.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        if (!ctx || EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) != 1 ||
            EVP_DigestSign(ctx, signature.data(), &len, message.data(), message.size()) != 1) {
            std::abort();
        }
        EVP_MD_CTX_free(ctx);
        return signature;
    }

    /// A signed ticket around the payload.
    std::vector<std::uint8_t> ticket(const std::vector<std::uint8_t>& payload) const {
        return ticket_bytes(payload, sign(payload));
    }

    /// A signed ticket of the claims in the newest layout.
    std::vector<std::uint8_t> ticket(const TicketClaims& claims) const {
        return ticket(claims_payload(claims));
    }

  private:
    EVP_PKEY* key_ = nullptr;
    TicketKey public_;
};

}  // namespace morva::moderation::testing
