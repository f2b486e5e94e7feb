#pragma once
// What the places block, its load checks and the blocks that build in bases read of a world:
// its settings (its context, places_context.h), the box that holds a folder's entities (the
// template of every base), the base caps that other blocks hold a base to (build pieces, NPCs),
// place events emitted through another block's handle, and the sizes a game's bases need.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "morva/morva-blocks/blocks/places/reads/places_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Queues the event of a context's handle, `emit_place_event(world, &NpcsContext::talk, …)`,
/// through the world's `emit_place_event` (the place owner appended in a game with places);
/// nothing when the game does not use the context's block.
template <typename C>
void emit_place_event(world::World& world, world::EventHandle C::*event, ValueList payload) {
    if (const C* c = world::block_context<C>(world))
        world::emit_place_event(world, c->*event, std::move(payload));
}

/// The same with a payload record: `emit_place_event(world, &BuildContext::plot_offered,
/// PlotChanged{player, plot})`.
template <typename C, world::Record R>
void emit_place_event(world::World& world, world::EventHandle C::*event, const R& payload) {
    if (const C* c = world::block_context<C>(world))
        world::emit_place_event(world, c->*event, record_values(payload));
}

/// A box: low and high corners (m).
using Bounds = std::pair<schema::Vec3, schema::Vec3>;

/// The box holding every listed entity that has a `Transform`, each a cube around its position
/// whose half side is half its `Part`'s diagonal (a bare point without a `Part`); none when no
/// listed entity has a `Transform`.
std::optional<Bounds> placed_bounds(const world::World& world, std::span<const ScriptId> ids);

/// A base's layout: the folder's box (joined players left out), the greatest x anything in the
/// world reaches (bases are laid out beyond it) and the grid setting.
struct BaseLayout {
    Bounds box;
    float origin_x = 0;
    float grid = 0;
};

/// The layout of a folder; none when none of its entities has a `Transform`.
std::optional<BaseLayout> base_layout(const world::World& world, std::string_view folder);

/// Whether the base holding the point already holds `cap` entities of the kind (a cap of 0 is
/// always reached); false outside every base or without the kind.
bool base_cap_reached(const world::World& world, schema::Vec3 point,
                      std::optional<world::KindIndex> kind, std::int64_t cap);

/// The entities a world holds beside the lobby's spawns.
inline constexpr std::int64_t place_entity_budget = 3840;
/// The widest a base may be (m).
inline constexpr float widest_base = 200;

}  // namespace morva::blocks
