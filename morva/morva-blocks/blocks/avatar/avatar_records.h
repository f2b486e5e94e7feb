#pragma once
// The avatar block's `Avatar` record: a figure's look and badge as the component holds them,
// with its one field table, from which the declaration's fields, the defaults, the reads and
// the writes come. The member initialisers are the default look's, with a badge of 0.

#include <cstdint>
#include <string>

#include "morva/morva-avatar/starter/avatar_look.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A figure's `Avatar`: palette indices of its body, shirt, trousers and hair, the variants of
/// its eyes, hair, build, top and bottom, its accessory ids (empty for none) and its badge.
struct AvatarRecord {
    std::int64_t body = avatar::default_avatar_look().body;
    std::uint16_t eyes = avatar::default_avatar_look().eyes;
    std::string hat = avatar::default_avatar_look().hat.value_or("");
    std::string face = avatar::default_avatar_look().face.value_or("");
    std::string back = avatar::default_avatar_look().back.value_or("");
    std::int64_t badge = 0;
    std::string feet = avatar::default_avatar_look().feet.value_or("");
    std::int64_t shirt = avatar::default_avatar_look().shirt;
    std::int64_t pants = avatar::default_avatar_look().pants;
    std::uint16_t hair = avatar::default_avatar_look().hair;
    std::int64_t hair_color = avatar::default_avatar_look().hair_color;
    std::uint16_t build = avatar::default_avatar_look().build;
    std::uint16_t top = avatar::default_avatar_look().top;
    std::uint16_t bottom = avatar::default_avatar_look().bottom;
    bool operator==(const AvatarRecord&) const = default;
    static const FieldTable<AvatarRecord>& table();
};

}  // namespace morva::blocks
