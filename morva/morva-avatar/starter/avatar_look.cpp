/*
 * Supplies the default look, which comes from the member initialisers of AvatarLook, and flattens
 * a look plus a badge into a list whose positions carry the meaning. The field definitions take
 * their defaults from that list.
 */
#include "morva/morva-avatar/starter/avatar_look.h"

namespace morva::avatar {

using schema::Value;

AvatarLook default_avatar_look() { return AvatarLook{}; }

std::uint8_t eyes_index(std::uint8_t eyes) { return eyes; }

schema::ValueList avatar_values(const AvatarLook& look, std::uint8_t badge) {
    // An absent id and an empty one both become empty text, so the list cannot tell them apart.
    auto text = [](const std::optional<std::string>& id) { return Value::string(id.value_or("")); };
    return {Value::integer(look.body),
            Value::enumeration(look.eyes),
            text(look.hat),
            text(look.face),
            text(look.back),
            Value::integer(badge),
            text(look.feet),
            Value::integer(look.shirt),
            Value::integer(look.pants),
            Value::enumeration(look.hair),
            Value::integer(look.hair_color),
            Value::enumeration(look.build),
            Value::enumeration(look.top),
            Value::enumeration(look.bottom)};
}

}  // namespace morva::avatar
