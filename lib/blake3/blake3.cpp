#include "lib/blake3/blake3.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lib/base/hex.h"

namespace blake3 {
namespace {

constexpr std::array<std::uint32_t, 8> iv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                             0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
constexpr std::array<std::uint8_t, 16> message_permutation = {2, 6,  3,  10, 7, 0,  4,  13,
                                                              1, 11, 12, 5,  9, 14, 15, 8};

constexpr std::size_t block_len = 64;
constexpr std::size_t chunk_len = 1024;

// Domain flags of a compression.
constexpr std::uint32_t chunk_start = 1u << 0;
constexpr std::uint32_t chunk_end = 1u << 1;
constexpr std::uint32_t parent = 1u << 2;
constexpr std::uint32_t root = 1u << 3;

using Words16 = std::array<std::uint32_t, 16>;
using Cv = std::array<std::uint32_t, 8>;

inline void g(Words16& s, int a, int b, int c, int d, std::uint32_t mx, std::uint32_t my) {
    s[a] = s[a] + s[b] + mx;
    s[d] = std::rotr(s[d] ^ s[a], 16);
    s[c] = s[c] + s[d];
    s[b] = std::rotr(s[b] ^ s[c], 12);
    s[a] = s[a] + s[b] + my;
    s[d] = std::rotr(s[d] ^ s[a], 8);
    s[c] = s[c] + s[d];
    s[b] = std::rotr(s[b] ^ s[c], 7);
}

inline void round_fn(Words16& s, const Words16& m) {
    // Columns, then diagonals.
    g(s, 0, 4, 8, 12, m[0], m[1]);
    g(s, 1, 5, 9, 13, m[2], m[3]);
    g(s, 2, 6, 10, 14, m[4], m[5]);
    g(s, 3, 7, 11, 15, m[6], m[7]);
    g(s, 0, 5, 10, 15, m[8], m[9]);
    g(s, 1, 6, 11, 12, m[10], m[11]);
    g(s, 2, 7, 8, 13, m[12], m[13]);
    g(s, 3, 4, 9, 14, m[14], m[15]);
}

Words16 compress(const Cv& cv, const Words16& block_words, std::uint64_t counter, std::uint32_t len,
                 std::uint32_t flags) {
    Words16 s = {cv[0],
                 cv[1],
                 cv[2],
                 cv[3],
                 cv[4],
                 cv[5],
                 cv[6],
                 cv[7],
                 iv[0],
                 iv[1],
                 iv[2],
                 iv[3],
                 static_cast<std::uint32_t>(counter),
                 static_cast<std::uint32_t>(counter >> 32),
                 len,
                 flags};
    Words16 m = block_words;
    for (int r = 0; r < 7; ++r) {
        round_fn(s, m);
        if (r == 6) break;
        Words16 permuted;
        for (std::size_t i = 0; i < 16; ++i) permuted[i] = m[message_permutation[i]];
        m = permuted;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s[i] ^= s[i + 8];
        s[i + 8] ^= cv[i];
    }
    return s;
}

Cv first_eight(const Words16& s) {
    Cv out;
    std::copy_n(s.begin(), 8, out.begin());
    return out;
}

Words16 load_block(const std::array<std::uint8_t, 64>& block) {
    Words16 words;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t* p = block.data() + i * 4;
        words[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                   std::uint32_t{p[3]} << 24;
    }
    return words;
}

// The inputs of one compression whose result is not yet fixed: it becomes either a chaining
// value or, with the root flag, the digest.
struct Output {
    Cv cv;
    Words16 block_words;
    std::uint64_t counter;
    std::uint32_t len;
    std::uint32_t flags;

    Cv chaining_value() const {
        return first_eight(compress(cv, block_words, counter, len, flags));
    }
    Digest root_digest() const {
        const Words16 s = compress(cv, block_words, 0, len, flags | root);
        Digest out;
        for (std::size_t i = 0; i < 8; ++i) {
            out[i * 4] = static_cast<std::uint8_t>(s[i]);
            out[i * 4 + 1] = static_cast<std::uint8_t>(s[i] >> 8);
            out[i * 4 + 2] = static_cast<std::uint8_t>(s[i] >> 16);
            out[i * 4 + 3] = static_cast<std::uint8_t>(s[i] >> 24);
        }
        return out;
    }
};

Output parent_output(const Cv& left, const Cv& right) {
    Words16 words;
    std::copy(left.begin(), left.end(), words.begin());
    std::copy(right.begin(), right.end(), words.begin() + 8);
    return Output{iv, words, 0, block_len, parent};
}

}  // namespace

Hasher::Hasher() { start_chunk(0); }

void Hasher::start_chunk(std::uint64_t counter) {
    chunk_ = ChunkState{};
    chunk_.cv = iv;
    chunk_.counter = counter;
}

void Hasher::push_chunk_cv(std::array<std::uint32_t, 8> cv, std::uint64_t total_chunks) {
    // Each trailing zero bit of the chunk count closes one complete subtree.
    while ((total_chunks & 1) == 0) {
        cv = parent_output(stack_[--stack_len_], cv).chaining_value();
        total_chunks >>= 1;
    }
    stack_[stack_len_++] = cv;
}

void Hasher::update(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        if (chunk_.len() == chunk_len) {
            const std::uint32_t start = chunk_.blocks_compressed == 0 ? chunk_start : 0u;
            const Output out{chunk_.cv, load_block(chunk_.block), chunk_.counter, chunk_.block_len,
                             start | chunk_end};
            const std::uint64_t total = chunk_.counter + 1;
            push_chunk_cv(out.chaining_value(), total);
            start_chunk(total);
        }
        // A full block is compressed only once more input follows, because the last block of
        // a chunk carries the chunk-end flag.
        if (chunk_.block_len == block_len) {
            const std::uint32_t start = chunk_.blocks_compressed == 0 ? chunk_start : 0u;
            chunk_.cv = first_eight(
                compress(chunk_.cv, load_block(chunk_.block), chunk_.counter, block_len, start));
            ++chunk_.blocks_compressed;
            chunk_.block.fill(0);
            chunk_.block_len = 0;
        }
        const std::size_t room_in_chunk = chunk_len - chunk_.len();
        const std::size_t take =
            std::min({bytes.size(), block_len - std::size_t{chunk_.block_len}, room_in_chunk});
        std::memcpy(chunk_.block.data() + chunk_.block_len, bytes.data(), take);
        chunk_.block_len = static_cast<std::uint8_t>(chunk_.block_len + take);
        bytes = bytes.subspan(take);
    }
}

void Hasher::update(std::string_view text) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Digest Hasher::finalize() const {
    const std::uint32_t start = chunk_.blocks_compressed == 0 ? chunk_start : 0u;
    Output out{chunk_.cv, load_block(chunk_.block), chunk_.counter, chunk_.block_len,
               start | chunk_end};
    for (std::size_t i = stack_len_; i > 0; --i) {
        out = parent_output(stack_[i - 1], out.chaining_value());
    }
    return out.root_digest();
}

Digest hash(std::span<const std::uint8_t> bytes) {
    Hasher hasher;
    hasher.update(bytes);
    return hasher.finalize();
}

Digest hash(std::string_view text) {
    Hasher hasher;
    hasher.update(text);
    return hasher.finalize();
}

std::string to_hex(const Digest& digest) { return base::hex_string(digest); }

}  // namespace blake3
