// Random field value lists (any kinds, lists nested) as a Sprite: parsed, checked, played.
#include <cstdint>

#include "morva/morva-sprite/grid.h"
#include "morva/morva-sprite/sprite.h"
#include "morva/morva-world/fuzz/fuzz_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morva::world::fuzzing::Bytes in{data, size};
    morva::schema::ValueList fields;
    // The remainder keeps the list at 0 to 19 values, so it can fall short of a sprite's sixteen
    // fields or run past them.
    for (std::uint8_t n = in.next() % 20; n > 0; --n) {
        fields.push_back(morva::world::fuzzing::random_value(in));
    }
    // With no sheets passed, the animations come from the sprite's own texts alone.
    auto sprite = morva::sprite::parse_sprite(fields, {});
    (void)morva::sprite::sprite_problems(fields);
    (void)morva::sprite::frame_at(sprite, static_cast<double>(in.next32()) / 7.0);
    (void)morva::sprite::frame_grid({in.next32() % 5000, in.next32() % 5000},
                                    {in.next32() % 300, in.next32() % 300},
                                    static_cast<std::uint16_t>(in.next32()));
    // The results are dropped, so an input counts as failing only when a call crashes or trips a
    // sanitizer.
    return 0;
}
