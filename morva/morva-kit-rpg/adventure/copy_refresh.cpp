/*
 * Brings a player's event copies in line with the page that counts for that player now.
 * refresh_copies walks the copies, finds each one's compiled event in the book, lets choose_page
 * pick the page, and derives the solid flag, prompt and image from it. shows and refresh_sprite
 * then compare these with the components held, and only a difference is written.
 */
#include "morva/morva-kit-rpg/adventure/copy_refresh.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit_rpg {
namespace {

using schema::ValueList;

// Whether the copy's `MapEvent` values are exactly (map, event, solid, prompt).
bool shows(const ValueList& values, const CopyView& copy, bool solid, std::string_view prompt) {
    using blocks::MapEventRecord;
    return blocks::field_of(values, &MapEventRecord::map) == copy.map &&
           blocks::field_of(values, &MapEventRecord::event) == copy.event &&
           blocks::field_of(values, &MapEventRecord::solid) == solid &&
           blocks::field_of(values, &MapEventRecord::prompt) == prompt;
}

// Four cases: the held image already matches and nothing is done; a sprite is held but no image is
// wanted, so the component goes; neither is there and nothing is done; otherwise the image is set.
void refresh_sprite(world::World& world, world::ScriptId copy, world::KindIndex kind,
                    const std::string& image) {
    std::optional<ValueList> spare;
    const ValueList* held = world::component_values_or_copy(world, copy, kind, spare);
    if (held && blocks::field_of(*held, &blocks::SpriteRecord::image) == image) return;
    if (held && image.empty()) {
        world::remove_component(world, copy, kind);
        return;
    }
    if (image.empty()) return;
    // A new sprite takes the defaults; one held keeps its other fields.
    blocks::SpriteRecord shown =
        held ? blocks::read_record<blocks::SpriteRecord>(*held) : blocks::SpriteRecord{};
    shown.image = image;
    world::set_component(world, copy, kind, blocks::record_values(shown));
}

}  // namespace

void refresh_copies(world::World& world, world::ScriptId player) {
    // Cleared ahead of the early returns, so the mark is gone even when there is no map_event kind
    // or no book. Indexing also creates the player's record if there was none.
    kit_state_mut(world).records[player].changed = false;
    const auto map_event = world::kind_of(world, &RpgContext::map_event);
    if (!map_event) return;
    const auto sprite = world::kind_of(world, &RpgContext::sprite);
    const auto book = event_book(world);
    if (!book) return;
    // A player's copies mostly stand on one map: its events are looked up once.
    auto map = book->maps.end();
    for (const CopyView& copy : player_event_copies(world, player)) {
        // The search runs again only when the copy's map differs from the last one found, or when
        // the last search failed and left the iterator at the end.
        if (map == book->maps.end() || map->first != copy.map) map = book->maps.find(copy.map);
        if (map == book->maps.end()) continue;
        const auto event = std::find_if(map->second.begin(), map->second.end(),
                                        [&](const CompiledEvent& e) { return e.id == copy.event; });
        if (event == map->second.end()) continue;
        // If no page counts, page stays null: the copy becomes non-solid with an empty prompt, and
        // the empty image makes refresh_sprite remove its sprite.
        const auto [found, index] = choose_page(world, player, copy.map, copy.event, event->pages);
        const CompiledPage* page = found ? &event->pages[index] : nullptr;
        const bool solid = page && page->solid;
        const std::string_view prompt = page ? std::string_view(page->prompt) : "";
        static const std::string no_image;
        const std::string& image = page && page->sprite ? *page->sprite : no_image;

        std::optional<ValueList> spare;
        const ValueList* held =
            world::component_values_or_copy(world, copy.entity, *map_event, spare);
        if (!held || !shows(*held, copy, solid, prompt)) {
            world::set_component(world, copy.entity, *map_event,
                                 blocks::record_values(blocks::MapEventRecord{
                                     copy.map, copy.event, solid, std::string(prompt)}));
        }
        if (sprite) refresh_sprite(world, copy.entity, *sprite, image);
    }
}

}  // namespace morva::kit_rpg
