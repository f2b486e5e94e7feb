#include "lib/webtransport/huffman.h"

#include <algorithm>
#include <array>
#include <vector>

namespace webtransport {
namespace {

constexpr int symbol_count = 257;  // the 256 byte values and the end-of-string symbol
constexpr int end_of_string = 256;

// Code length (bits) of every symbol. The code is canonical: codes of one length follow each
// other in symbol order, after every shorter code, so the lengths alone define it.
constexpr std::array<std::uint8_t, symbol_count> code_lengths = {
    13, 23, 28, 28, 28, 28, 28, 28, 28, 24, 30, 28, 28, 30, 28, 28, 28, 28, 28, 28, 28, 28, 30, 28,
    28, 28, 28, 28, 28, 28, 28, 28, 6,  10, 10, 12, 13, 6,  8,  11, 10, 10, 8,  11, 8,  6,  6,  6,
    5,  5,  5,  6,  6,  6,  6,  6,  6,  6,  7,  8,  15, 6,  12, 10, 13, 6,  7,  7,  7,  7,  7,  7,
    7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  7,  8,  7,  8,  13, 19, 13, 14, 6,
    15, 5,  6,  5,  6,  5,  6,  6,  6,  5,  7,  7,  6,  6,  6,  5,  6,  7,  6,  5,  5,  6,  7,  7,
    7,  7,  7,  15, 11, 14, 13, 28, 20, 22, 20, 20, 22, 22, 22, 23, 22, 23, 23, 23, 23, 23, 24, 23,
    24, 24, 22, 23, 24, 23, 23, 23, 23, 21, 22, 23, 22, 23, 23, 24, 22, 21, 20, 22, 22, 23, 23, 21,
    23, 22, 22, 24, 21, 22, 23, 23, 21, 21, 22, 21, 23, 22, 23, 23, 20, 22, 22, 22, 23, 22, 22, 23,
    26, 26, 20, 19, 22, 23, 22, 25, 26, 26, 26, 27, 27, 26, 24, 25, 19, 21, 26, 27, 27, 26, 27, 24,
    21, 21, 26, 26, 28, 27, 27, 27, 20, 24, 20, 21, 22, 21, 21, 23, 22, 22, 25, 25, 24, 24, 26, 23,
    26, 27, 26, 26, 27, 27, 27, 27, 27, 28, 27, 27, 27, 27, 27, 26, 30};

struct Code {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;
};

// A binary decoding tree: node 0 is the root; a child is either another node or a symbol.
struct Tree {
    struct Node {
        std::array<std::int16_t, 2> child = {-1, -1};  // node index, or -2 - symbol
    };
    std::array<Code, symbol_count> codes{};
    std::vector<Node> nodes;
};

Tree build_tree() {
    Tree tree;
    std::array<int, symbol_count> order{};
    for (int s = 0; s < symbol_count; ++s) order[s] = s;
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return code_lengths[a] < code_lengths[b]; });
    std::uint32_t code = 0;
    int previous = code_lengths[order[0]];
    for (int i = 0; i < symbol_count; ++i) {
        const int s = order[i];
        if (i > 0) code = (code + 1) << (code_lengths[s] - previous);
        previous = code_lengths[s];
        tree.codes[s] = {code, code_lengths[s]};
    }
    tree.nodes.emplace_back();
    for (int s = 0; s < symbol_count; ++s) {
        std::size_t node = 0;
        const Code c = tree.codes[s];
        for (int bit = c.length - 1; bit >= 0; --bit) {
            const int b = (c.bits >> bit) & 1;
            if (bit == 0) {
                tree.nodes[node].child[b] = static_cast<std::int16_t>(-2 - s);
            } else {
                if (tree.nodes[node].child[b] < 0) {
                    tree.nodes[node].child[b] = static_cast<std::int16_t>(tree.nodes.size());
                    tree.nodes.emplace_back();
                }
                node = static_cast<std::size_t>(tree.nodes[node].child[b]);
            }
        }
    }
    return tree;
}

const Tree& tree() {
    static const Tree built = build_tree();
    return built;
}

}  // namespace

base::Result<std::string> huffman_decode(std::span<const std::uint8_t> bytes,
                                         std::size_t max_size) {
    const Tree& t = tree();
    std::string out;
    std::size_t node = 0;
    int depth = 0;         // bits read since the last whole symbol
    bool all_ones = true;  // those bits are all ones (valid padding so far)
    for (const std::uint8_t byte : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const int b = (byte >> bit) & 1;
            const std::int16_t next = t.nodes[node].child[b];
            ++depth;
            all_ones = all_ones && b == 1;
            if (next >= 0) {
                node = static_cast<std::size_t>(next);
                continue;
            }
            const int symbol = -2 - next;
            if (symbol == end_of_string) return base::fail("Huffman data holds end-of-string");
            if (out.size() == max_size)
                return base::fail("Huffman string longer than {}", max_size);
            out.push_back(static_cast<char>(symbol));
            node = 0;
            depth = 0;
            all_ones = true;
        }
    }
    if (depth > 7) return base::fail("Huffman padding longer than 7 bits");
    if (!all_ones) return base::fail("Huffman padding is not all ones");
    return out;
}

std::string huffman_encode(std::string_view text) {
    const Tree& t = tree();
    std::string out;
    std::uint64_t acc = 0;
    int bits = 0;
    for (const char ch : text) {
        const Code c = t.codes[static_cast<std::uint8_t>(ch)];
        acc = (acc << c.length) | c.bits;
        bits += c.length;
        while (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    if (bits > 0) out.push_back(static_cast<char>(((acc << (8 - bits)) | (0xff >> bits)) & 0xff));
    return out;
}

}  // namespace webtransport
