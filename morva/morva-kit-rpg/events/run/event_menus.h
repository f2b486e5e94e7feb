#pragma once
// The menus a map event opens for its player: a text box, a choice of at most four options, a
// shop of the listed items and the inn's question. Every one carries the kit's menu owner.

#include <optional>

#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-rpg/events/event_command.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// The menu of a `text`, `choice`, `shop` or `inn` command; none for any other command.
std::optional<dravo::net::ui::MenuDto> event_menu(const world::World& world,
                                                  const rpg::EventCommand& command);

}  // namespace morva::kit_rpg
