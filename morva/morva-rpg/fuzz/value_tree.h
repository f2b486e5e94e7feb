/*
 * Decodes a flat run of bytes into a nested value, one kind byte per node, with the recursive
 * calls sharing a single cursor. Equal bytes give equal trees, and input that ends early still
 * gives a complete tree.
 */
#pragma once
// A random Value tree from fuzzer bytes: lists nested up to a depth, with the other kinds as
// leaves, texts from a few words so that readers meet their own names.

#include <cstdint>
#include <string>

#include "morva/morva-schema/value.h"

namespace morva::rpg::fuzz {

struct ByteStream {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // Past the end this returns 0 and leaves the cursor where it is.
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::int64_t wide() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | next();
        return static_cast<std::int64_t>(v);
    }
};

inline schema::Value value_tree(ByteStream& in, int depth = 0) {
    static const char* const words[] = {"Open", "Play",   "End",    "Close", "Round", "Done",
                                        "Act",  "Damage", "Attack", "Skill", "Item",  "Enemy",
                                        "Hero", "All",    "Me",     "enemy", "self",  "up",
                                        "down", "won",    ""};
    const std::uint8_t kind = in.next();
    switch (kind % 8) {
        case 0:
            // Bit 3 plays no part in the remainder by 8, so kind 0 gives false and kind 8 gives
            // true.
            return schema::Value::boolean(kind & 8);
        case 1:
            return schema::Value::integer(static_cast<std::int8_t>(in.next()));
        case 2:
            return schema::Value::integer(in.wide());
        case 3:
            return schema::Value::number(static_cast<double>(in.wide()) / 7.0);
        case 4:
            return schema::Value::string(words[in.next() % (sizeof(words) / sizeof(*words))]);
        case 5:
            return schema::Value::string(std::string(in.next() % 4, 'x'));
        default: {
            schema::ValueList items;
            // Lists at depth 6 stay empty and read no count byte, which bounds the recursion.
            const int n = depth >= 6 ? 0 : in.next() % 12;
            // Stopping at the end of input keeps a large count from padding the list with values
            // made of zeros.
            for (int i = 0; i < n && in.at < in.size; ++i)
                items.push_back(value_tree(in, depth + 1));
            return schema::Value::list(std::move(items));
        }
    }
}

}  // namespace morva::rpg::fuzz
