// The world's event book: compiled from the maps the world has loaded and kept in the kit
// player state from its first use until the maps change.

#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"

namespace morva::kit_rpg {

EventBook build_event_book(const world::World& world) {
    EventBook book;
    if (const TileMaps* maps = world_maps(world)) {
        for (const PlacedMap& placed : maps->maps) compile_map_events(placed.map, book);
    }
    return book;
}

std::shared_ptr<const EventBook> event_book(world::World& world) {
    if (const KitPlayerState* state = kit_state(world); state && state->event_book) {
        return state->event_book;
    }
    auto book = std::make_shared<const EventBook>(build_event_book(world));
    kit_state_mut(world).event_book = book;
    return book;
}

void drop_event_book(world::World& world) {
    if (kit_state(world)) kit_state_mut(world).event_book.reset();
}

}  // namespace morva::kit_rpg
