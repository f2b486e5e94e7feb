#pragma once
// BLAKE3 hashing with the default 32-byte output: one-shot or incremental over any number of
// byte pieces, and the digest as lower-case hexadecimal text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace blake3 {

/// A 32-byte BLAKE3 digest.
using Digest = std::array<std::uint8_t, 32>;

/// Incremental hasher: feed bytes in pieces of any size, then take the digest.
class Hasher {
  public:
    Hasher();

    /// Appends `bytes` to the hashed input.
    void update(std::span<const std::uint8_t> bytes);
    /// Appends the bytes of `text` to the hashed input.
    void update(std::string_view text);

    /// The digest of everything fed so far; the hasher stays usable for further input.
    Digest finalize() const;

  private:
    struct ChunkState {
        std::array<std::uint32_t, 8> cv{};
        std::uint64_t counter = 0;
        std::array<std::uint8_t, 64> block{};
        std::uint8_t block_len = 0;
        std::uint8_t blocks_compressed = 0;
        std::size_t len() const { return std::size_t{blocks_compressed} * 64 + block_len; }
    };

    void start_chunk(std::uint64_t counter);
    void push_chunk_cv(std::array<std::uint32_t, 8> cv, std::uint64_t total_chunks);

    ChunkState chunk_;
    // Chaining values of completed subtrees; 54 levels cover 2^64 bytes of input.
    std::array<std::array<std::uint32_t, 8>, 54> stack_{};
    std::uint8_t stack_len_ = 0;
};

/// The BLAKE3 digest of `bytes`.
Digest hash(std::span<const std::uint8_t> bytes);
/// The BLAKE3 digest of the bytes of `text`.
Digest hash(std::string_view text);

/// The 64 lower-case hexadecimal digits of `digest`, high nibble of each byte first.
std::string to_hex(const Digest& digest);

}  // namespace blake3
