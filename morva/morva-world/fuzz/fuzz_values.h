#pragma once
// Fuzzer bytes read as small numbers and script values, shared by the world's fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/world.h"

namespace morva::world::fuzzing {

/// The fuzzer input, read from the front; zeros once it is used up.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size ? (--size, *data++) : 0; }
    std::uint32_t next32() {
        return next() | next() << 8 | next() << 16 | std::uint32_t(next()) << 24;
    }
    bool empty() const { return size == 0; }
};

/// Any value, lists at most two deep.
inline Value random_value(Bytes& in, int depth = 0) {
    switch (in.next() % 10) {
        case 0:
            return Value::boolean(in.next() & 1);
        case 1:
            return Value::integer(static_cast<std::int32_t>(in.next32()));
        case 2: {
            std::uint32_t bits = in.next32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return Value::number(f);
        }
        case 3:
            return Value::vec3(float(in.next()) - 128, float(in.next()), 0);
        case 4:
            return Value::rotation(0, 0, 0, 1);
        case 5:
            return Value::color(1, 0, 0);
        case 6: {
            static const char* texts[] = {"", "BOT", "[BOT] Gizmo", "Ann", "x", "ＢＯＴ"};
            return Value::string(texts[in.next() % 6]);
        }
        case 7:
            return Value::enumeration(in.next() % 4);
        case 8:
            return Value::entity(in.next() & 1 ? std::optional<ScriptId>(in.next() % 8)
                                               : std::nullopt);
        default: {
            ValueList items;
            if (depth < 2) {
                for (int n = in.next() % 3; n > 0; --n)
                    items.push_back(random_value(in, depth + 1));
            }
            return Value::list(std::move(items));
        }
    }
}

/// Zero to four values.
inline ValueList random_values(Bytes& in) {
    ValueList values;
    for (int n = in.next() % 5; n > 0; --n) values.push_back(random_value(in));
    return values;
}

/// A world of the core blocks with two joined players and a fill bot.
inline World core_world_with_players() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto made = new_world({}, std::move(configs), nullptr);
    if (!made) std::abort();
    World world = std::move(*made);
    (void)join_player_entity(world, "Ann");
    (void)join_player_entity(world, "Bob");
    (void)join_fill_bot(world, 0);
    return world;
}

}  // namespace morva::world::fuzzing
