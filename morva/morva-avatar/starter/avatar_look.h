#pragma once
// The look of a figure (a Zib): accessories in four slots, body shape, clothes cuts, eyes and
// hair, and palette indices of the body, shirt, trousers and hair; the default look; and the
// `Avatar` component's values of a look.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-schema/value.h"

namespace morva::avatar {

/// The variant names of the look's choices, in index order.
inline constexpr std::array<std::string_view, 6> eye_names = {"round", "sleepy", "happy",
                                                              "wide",  "wink",   "visor"};
inline constexpr std::array<std::string_view, 6> hair_names = {"none", "crop",  "swoop",
                                                               "buns", "spiky", "ponytail"};
inline constexpr std::array<std::string_view, 3> build_names = {"classic", "chunky", "slim"};
inline constexpr std::array<std::string_view, 5> top_names = {"tee", "tank", "long", "hoodie",
                                                              "striped"};
inline constexpr std::array<std::string_view, 3> bottom_names = {"shorts", "trousers", "overalls"};

/// Entries of the avatar palette; starter bodies take 0 to 23, clothes 0 to 15, hair 24 to 31.
inline constexpr std::uint8_t palette_size = 32;

/// One figure's look (everything of the `Avatar` component but the badge).
struct AvatarLook {
    /// Accessory ids (none: nothing worn in the slot).
    std::optional<std::string> hat, face, back, feet;
    /// Variant indices of the choices above.
    std::uint8_t build = 0, bottom = 0, top = 0, eyes = 0, hair = 2;
    /// Palette indices.
    std::uint8_t body = 7, shirt = 2, pants = 15, hair_color = 7;
    bool operator==(const AvatarLook&) const = default;
};

/// No accessories, classic build, shorts, tee, round eyes, swoop hair, body 7, shirt 2,
/// pants 15, hair colour 7.
AvatarLook default_avatar_look();

/// An eye style's variant index, unchanged.
std::uint8_t eyes_index(std::uint8_t eyes);

/// The fourteen values of an `Avatar` in field order: body, eyes, hat, face, back, badge,
/// feet, shirt, pants, hair, hair_color, build, top, bottom. Absent accessories are empty
/// texts; nothing is checked against the catalogue, so a look must come from a trusted source
/// (a verified ticket, the room's draw or an NPC preset), never from a client's claim.
schema::ValueList avatar_values(const AvatarLook& look, std::uint8_t badge);

}  // namespace morva::avatar
