#pragma once
// A player's outfit as a verified join ticket carries it, and its values on the `Avatar`
// component. The outfit never comes from a client's own claim: the room takes it from the
// ticket, from its own draw for fill bots, or not at all.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "morva/morva-schema/value.h"

namespace dravo::server {

/// Four optional accessories and nine look bytes.
struct Outfit {
    std::optional<std::string> hat;
    std::optional<std::string> face;
    std::optional<std::string> back;
    std::optional<std::string> feet;
    /// body, eyes, shirt, pants, hair, hair_color, build, top, bottom: palette indices for
    /// body, shirt, pants and hair_color, choice indices for the others.
    std::array<std::uint8_t, 9> looks{};
    bool operator==(const Outfit&) const = default;
};

/// The fourteen values of `Avatar` in its field order: body, eyes, hat, face, back, badge,
/// feet, shirt, pants, hair, hair_color, build, top, bottom. An absent accessory is the empty
/// text; `badge` is the ticket's outfit byte.
morva::schema::ValueList avatar_values(const Outfit& outfit, std::uint8_t badge);

}  // namespace dravo::server
