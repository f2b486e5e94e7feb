#pragma once
// The lint of a game's map events, run as the kit's scene check: the book's compile issues,
// then per page the heroes, items and troops its conditions and commands name that the
// game's tables lack, and the parallel pages that skip menus and battles or never wait. Its
// findings are warnings; none stops the game.

#include <functional>
#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-kit-rpg/book/event_book.h"

namespace morva::kit_rpg {

/// Whether the game's tables have a row with the id.
struct KnownRows {
    std::function<bool(std::string_view)> hero, item, troop;
};

/// The warnings of a book against the known rows.
dravo::package::Issues lint_event_book(const EventBook& book, const KnownRows& known);

/// The warnings of the world's maps; none when the game does not use the rpg block.
dravo::package::Issues lint_map_events(const world::World& world);

}  // namespace morva::kit_rpg
