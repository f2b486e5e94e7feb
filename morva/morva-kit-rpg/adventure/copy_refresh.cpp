#include "morva/morva-kit-rpg/adventure/copy_refresh.h"

#include <algorithm>

#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/events/run/copy_lookups.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;
using schema::ValueList;

/// The kind's field defaults with the sprite text first.
ValueList new_sprite(const world::World& world, world::KindIndex kind, const std::string& image) {
    ValueList values;
    for (const auto& field : world.registry.kinds[kind].fields) {
        values.push_back(field.default_value);
    }
    if (values.empty()) values.emplace_back(Value::string(""));
    values[0] = Value::string(image);
    return values;
}

void refresh_sprite(world::World& world, world::ScriptId copy, world::KindIndex kind,
                    const std::string& image) {
    auto values = world::get_component(world, copy, kind);
    if (!values) {
        if (!image.empty()) world::set_component(world, copy, kind, new_sprite(world, kind, image));
        return;
    }
    if (!values->empty() && (*values)[0] == Value::string(image)) return;
    if (image.empty()) {
        world::remove_component(world, copy, kind);
        return;
    }
    if (values->empty()) {
        world::set_component(world, copy, kind, new_sprite(world, kind, image));
        return;
    }
    (*values)[0] = Value::string(image);
    world::set_component(world, copy, kind, std::move(*values));
}

}  // namespace

void refresh_copies(world::World& world, world::ScriptId player) {
    kit_state_mut(world).records[player].changed = false;
    const auto map_event = world::component_by_name(world.registry, "MapEvent");
    if (!map_event) return;
    const auto sprite = world::component_by_name(world.registry, "Sprite");
    const auto book = event_book(world);
    if (!book) return;
    for (const CopyView& copy : player_event_copies(world, player)) {
        const auto map = book->maps.find(copy.map);
        if (map == book->maps.end()) continue;
        const auto event = std::find_if(map->second.begin(), map->second.end(),
                                        [&](const CompiledEvent& e) { return e.id == copy.event; });
        if (event == map->second.end()) continue;
        const auto [found, index] = choose_page(world, player, copy.map, copy.event, event->pages);
        const CompiledPage* page = found ? &event->pages[index] : nullptr;
        const bool solid = page && page->solid;
        const std::string prompt = page ? page->prompt : "";
        const std::string image = page && page->sprite ? *page->sprite : "";

        ValueList wanted{Value::string(copy.map), Value::string(copy.event),
                         Value::boolean(solid), Value::string(prompt)};
        if (world::get_component(world, copy.entity, *map_event) != wanted) {
            world::set_component(world, copy.entity, *map_event, std::move(wanted));
        }
        if (sprite) refresh_sprite(world, copy.entity, *sprite, image);
    }
}

}  // namespace morva::kit_rpg
