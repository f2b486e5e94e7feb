/*
 * Turns a 64-bit seed into an avatar look by drawing its fields one after another from a single
 * generator state passed by reference. Both pickers first list the allowed entries and then reduce
 * one generator output modulo their number, so exclusions never cost extra steps. The order of the
 * draws is part of the result: adding, dropping or moving one shifts the later fields of the same
 * seed.
 */
#include "morva/morva-avatar/starter/starter_draw.h"

#include <algorithm>
#include <vector>

namespace morva::avatar {

std::uint64_t splitmix64_next(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint8_t pick_palette_index(std::uint64_t& state, std::uint8_t from, std::uint8_t to,
                                std::span<const std::uint8_t> taken) {
    std::uint8_t listed[palette_size];
    std::size_t count = 0;
    for (std::uint8_t i = from; i < to; ++i) {
        if (std::find(taken.begin(), taken.end(), i) == taken.end()) listed[count++] = i;
    }
    const std::uint64_t out = splitmix64_next(state);
    // At least one candidate must remain, as the remainder needs a divisor above 0; the calls
    // below exclude at most two of 16.
    return listed[out % count];
}

std::string_view pick_starter_accessory(std::uint64_t& state, AccessorySlot slot) {
    std::string_view listed[ACCESSORIES.size()];
    std::size_t count = 0;
    for (const Accessory& row : ACCESSORIES) {
        if (row.slot == slot && row.unlock.kind == AccessoryUnlock::Kind::starter) {
            listed[count++] = row.id;
        }
    }
    const std::uint64_t out = splitmix64_next(state);
    return listed[out % count];
}

AvatarLook random_starter_avatar(std::uint64_t seed) {
    std::uint64_t state = seed;
    AvatarLook look;
    look.body = pick_palette_index(state, 0, 24, {});
    const std::uint8_t body_taken[] = {look.body};
    // Body 7 leaves 15 shirts to choose from; body 20 lies outside 0 to 15 and leaves all 16.
    look.shirt = pick_palette_index(state, 0, 16, body_taken);
    const std::uint8_t both_taken[] = {look.body, look.shirt};
    look.pants = pick_palette_index(state, 0, 16, both_taken);
    look.hair = static_cast<std::uint8_t>(splitmix64_next(state) % hair_names.size());
    // The body test short-circuits the coin: body 16 to 23 skips that step and always picks from
    // 24 to 31.
    if (look.body > 15 || (splitmix64_next(state) & 1) == 1) {
        look.hair_color = pick_palette_index(state, 24, 32, {});
    } else {
        look.hair_color = look.body;
    }
    // The visor (the last eye style) is never drawn.
    look.eyes = static_cast<std::uint8_t>(splitmix64_next(state) % 5);
    // The pick's step is taken only when the coin succeeds, so the number of steps varies by seed.
    if ((splitmix64_next(state) & 1) == 0) {
        look.hat = std::string(pick_starter_accessory(state, AccessorySlot::hat));
    }
    if (splitmix64_next(state) % 5 == 0) {
        look.face = std::string(pick_starter_accessory(state, AccessorySlot::face));
    }
    if (splitmix64_next(state) % 3 == 0) {
        look.feet = std::string(pick_starter_accessory(state, AccessorySlot::feet));
    }
    look.build = static_cast<std::uint8_t>(splitmix64_next(state) % build_names.size());
    look.top = static_cast<std::uint8_t>(splitmix64_next(state) % top_names.size());
    look.bottom = static_cast<std::uint8_t>(splitmix64_next(state) % bottom_names.size());
    return look;
}

}  // namespace morva::avatar
