/*
 * Reads an Ed25519 public key from hexadecimal text and verifies signatures with it.
 * parse_ticket_key returns a key only after is_ed25519_point has accepted its bytes, using OpenSSL
 * big numbers for the curve arithmetic. verify_ed25519 leaves the signature itself to OpenSSL's
 * EVP interface. Library failures, such as a failed allocation, give the same negative answer as
 * bad input.
 */
#include "morva/morva-moderation/ticket_key.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>

#include "lib/base/hex.h"
#include "lib/base/text.h"

namespace morva::moderation {

namespace {

// Deleters that let unique_ptr release OpenSSL objects on each of the many early returns.
struct BnFree {
    void operator()(BIGNUM* n) const { BN_free(n); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn bn() { return Bn(BN_new()); }

}  // namespace

bool is_ed25519_point(std::span<const std::uint8_t, 32> bytes) {
    // The encoding is y in little-endian with x's low bit in the top bit of the last byte.
    std::array<std::uint8_t, 32> y_bytes{};
    std::copy(bytes.begin(), bytes.end(), y_bytes.begin());
    // The sign bit must be saved and cleared before the bytes are read as a number, or it would
    // add 2^255 to y.
    const bool sign = (y_bytes[31] & 0x80) != 0;
    y_bytes[31] &= 0x7F;

    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    Bn p = bn(), y = bn(), d = bn(), t = bn(), y2 = bn(), u = bn(), v = bn(), e = bn(),
       one = bn();
    if (!ctx || !p || !y || !d || !t || !y2 || !u || !v || !e || !one) return false;
    // p = 2^255 - 19
    if (!BN_set_bit(p.get(), 255) || !BN_sub_word(p.get(), 19) || !BN_one(one.get())) return false;
    if (!BN_lebin2bn(y_bytes.data(), static_cast<int>(y_bytes.size()), y.get())) return false;
    // Values from p up to 2^255 - 1 fit in the 255 bits but repeat a smaller y, so only the
    // reduced form is accepted.
    if (BN_cmp(y.get(), p.get()) >= 0) return false;
    // d = -121665 / 121666 (mod p)
    if (!BN_set_word(t.get(), 121666) ||
        !BN_mod_inverse(t.get(), t.get(), p.get(), ctx.get()) ||
        !BN_set_word(d.get(), 121665) ||
        !BN_mod_mul(d.get(), d.get(), t.get(), p.get(), ctx.get()) ||
        !BN_mod_sub(d.get(), p.get(), d.get(), p.get(), ctx.get())) {
        return false;
    }
    // x² = u / v with u = y² − 1 and v = d·y² + 1 (v is never 0: −1/d is no square).
    if (!BN_mod_sqr(y2.get(), y.get(), p.get(), ctx.get()) ||
        !BN_mod_sub(u.get(), y2.get(), one.get(), p.get(), ctx.get()) ||
        !BN_mod_mul(v.get(), d.get(), y2.get(), p.get(), ctx.get()) ||
        !BN_mod_add(v.get(), v.get(), one.get(), p.get(), ctx.get()) ||
        !BN_mod_inverse(v.get(), v.get(), p.get(), ctx.get()) ||
        !BN_mod_mul(t.get(), u.get(), v.get(), p.get(), ctx.get())) {
        return false;
    }
    // x = 0: only the encoding without the sign bit.
    if (BN_is_zero(t.get())) return !sign;
    // Euler's criterion: t^((p − 1) / 2) is 1 for a square.
    if (!BN_sub(e.get(), p.get(), one.get()) || !BN_rshift1(e.get(), e.get()) ||
        !BN_mod_exp(e.get(), t.get(), e.get(), p.get(), ctx.get())) {
        return false;
    }
    // For a non-square the power is p - 1, not 1. The sign bit needs no check here: a non-zero
    // square has two roots, x and p - x, one even and one odd, so either sign names a point.
    return BN_is_one(e.get()) != 0;
}

std::optional<TicketKey> parse_ticket_key(std::string_view text) {
    const std::string_view hex = base::trim_white_space(text);
    TicketKey key;
    if (!base::bytes_from_hex(hex, key.bytes) || !is_ed25519_point(key.bytes)) return std::nullopt;
    return key;
}

bool verify_ed25519(const TicketKey& key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature) {
    // An Ed25519 signature is always 64 bytes, so other lengths are refused before any OpenSSL
    // object is made.
    if (signature.size() != 64) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.bytes.data(), key.bytes.size()),
        EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing, and for the same reason
    // the message is verified in one call instead of in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
        return false;
    }
    // Only 1 means a valid signature; 0 and negative results both count as failure.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

}  // namespace morva::moderation
