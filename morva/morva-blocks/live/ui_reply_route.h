#pragma once
// Where a client's UI reply belongs: the engine's own menus answer under reserved menu
// numbers (0 the bag, -1 the map, -2 the tutorial card, -3 the emote wheel, -4 pets, -5 the
// share card); everything else is the scripts' or a kit's.

#include <cstdint>
#include <optional>
#include <string_view>

#include "dravo/dravo-net/messages/client_message.h"

namespace morva::blocks {

/// The route of a reply; `number` carries the slot of a bag drop or the place of a map pick.
struct UiReplyRoute {
    enum class Kind : std::uint8_t {
        BagDrop,
        Scripts,
        MapPlace,
        TutorialCard,
        EmoteWheel,
        Pets,
        Ignored,
        ShareCard,
        Kit
    };
    Kind kind = Kind::Ignored;
    std::uint64_t number = 0;
    bool operator==(const UiReplyRoute&) const = default;
};

/// The route of a reply; menu numbers are read as signed 32-bit numbers.
UiReplyRoute classify_ui_reply(const dravo::net::UiReply& reply);

}  // namespace morva::blocks
