#pragma once
// The event book: every page of every map loaded into a world, compiled once into the kit's
// command language (conditions, commands, the press prompt), with the issues of the pieces
// that were left out. The world's book is shared by its readers and rebuilt only when the
// maps change.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/issue.h"
#include "morva/morva-rpg/events/event_command.h"
#include "morva/morva-tilemap/tile_map.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// What starts a page: press 0, touch 1, enter 2, parallel 3.
using Trigger = tilemap::PageTrigger;

/// One condition of a page; `Flag` named "self" is the event's own switch.
struct PageCondition {
    enum class Kind : std::uint8_t { Flag, Var, Item, PartyHas };
    Kind kind = Kind::Flag;
    /// The flag, variable, item or hero.
    std::string name;
    /// Var: the least value that passes.
    std::int64_t at_least = 0;
    bool operator==(const PageCondition&) const = default;
};

struct CompiledPage {
    /// The press pill's word; empty when the page offers no press.
    std::string prompt;
    std::vector<PageCondition> conditions;
    std::vector<rpg::EventCommand> commands;
    std::optional<std::string> sprite;
    Trigger trigger = Trigger::press;
    bool solid = false;
    bool operator==(const CompiledPage&) const = default;
};

struct CompiledEvent {
    std::string id;
    std::int32_t x = 0, y = 0;
    std::vector<CompiledPage> pages;
    bool operator==(const CompiledEvent&) const = default;
};

struct EventBook {
    /// Map id → its events in the map's order.
    std::map<std::string, std::vector<CompiledEvent>, std::less<>> maps;
    /// The compile issues in the order found.
    dravo::package::Issues issues;
};

/// Compiles one map's events into the book (replacing those of a map with the same id).
void compile_map_events(const tilemap::TileMap& map, EventBook& book);

/// A fresh book of every map the world has loaded; empty without maps.
EventBook build_event_book(const world::World& world);

/// The world's book, built and kept on first use.
std::shared_ptr<const EventBook> event_book(world::World& world);

/// Forgets the world's book (its maps changed), so the next use builds it again.
void drop_event_book(world::World& world);

}  // namespace morva::kit_rpg
