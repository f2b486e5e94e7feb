/*
 * Lays an outfit out as the component's value list, where position and value type both matter.
 */
#include "dravo/dravo-server/room/join_outfit.h"

namespace dravo::server {

morva::schema::ValueList avatar_values(const Outfit& outfit, std::uint8_t badge) {
    using morva::schema::Value;
    // The look bytes are stored in another order than the component's fields: shirt and pants are
    // `l[2]` and `l[3]`, yet come eighth and ninth, after the accessories and the badge.
    const auto& l = outfit.looks;
    const auto text = [](const std::optional<std::string>& accessory) {
        return Value::string(accessory.value_or(""));
    };
    return {Value::integer(l[0]),     Value::enumeration(l[1]), text(outfit.hat),
            text(outfit.face),        text(outfit.back),        Value::integer(badge),
            text(outfit.feet),        Value::integer(l[2]),     Value::integer(l[3]),
            Value::enumeration(l[4]), Value::integer(l[5]),     Value::enumeration(l[6]),
            Value::enumeration(l[7]), Value::enumeration(l[8])};
}

}  // namespace dravo::server
