// The lint of a world's map events against its role-playing database.

#include "morva/morva-kit-rpg/book/event_lint.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

// A world that doesn't use the rpg block has no issues. Otherwise the book is built anew for this
// call and not stored.
dravo::package::Issues lint_map_events(const world::World& world) {
    if (!world::uses_block(world.registry, "rpg")) return {};
    const EventBook book = build_event_book(world);
    const std::shared_ptr<const rpg::RpgDatabase> db = rpg_database(world);
    // The predicates capture `db` by reference, so it has to stay in scope until the lint returns.
    const KnownRows known{
        [&](std::string_view id) { return rpg::hero_row(*db, id) != nullptr; },
        [&](std::string_view id) { return rpg::item_row(*db, id) != nullptr; },
        [&](std::string_view id) { return rpg::rpg_row_by_id(*db, id) != nullptr; }};
    return lint_event_book(book, known);
}

}  // namespace morva::kit_rpg
