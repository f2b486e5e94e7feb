/*
 * Decides whether a player may place or move a build piece and gives the first reason against it.
 * Both verdicts share the checks of reach, plot, base and surface; placing adds the unlock, the
 * piece limits and payment, while moving adds ownership. The checks read component values through
 * kinds resolved in the build context, and a kind that is absent reads as no values. The world is
 * taken as const throughout, so a verdict reserves and spends nothing: whoever acts on it must do
 * the paying and placing.
 */
#include "morva/morva-blocks/blocks/build/reads/build_checks.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/reads/build_context.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/plots/plot_records.h"
#include "morva/morva-blocks/blocks/plots/reads/plots_context.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-blocks/runtime/progression_reads.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-schema/value_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using schema::Quat;
using schema::Vec3;

// Null when the kind is not resolved in this world or the lookup finds no values, so callers test
// one pointer for both. The overload below takes context fields that hold a plain kind index.
const ValueList* values_of(const world::World& world, ScriptId id,
                           std::optional<world::KindIndex> BuildContext::*kind) {
    const auto k = world::kind_of(world, kind);
    return k ? world::component_values(world, id, *k) : nullptr;
}

const ValueList* values_of(const world::World& world, ScriptId id,
                           world::KindIndex BuildContext::*kind) {
    const auto k = world::kind_of(world, kind);
    return k ? world::component_values(world, id, *k) : nullptr;
}

const ValueList* plot_values(const world::World& world, ScriptId plot) {
    const auto k = plot_kind(world);
    return k ? world::component_values(world, plot, *k) : nullptr;
}

// What the piece rests on or leans against: the bit of `PlaceableShape::on`; 0 for nothing.
std::uint8_t surface_under(const world::World& world, const PiecePose& pose) {
    const Vec3 h = pose.half;
    // Covers 90 percent of the contact side, so things just past the piece's edge don't count as
    // support; the 0.01 floor keeps a tiny piece's box from vanishing.
    auto spread = [](float v) { return std::max(0.9f * v, 0.01f); };
    constexpr float thin = 0.03f;
    Vec3 half, centre = pose.centre;
    // Lays a thin box flush against the contact side. For face 0 with a half height of 0.5 and the
    // centre at y 0.5, the box centre is -0.03 and it spans -0.06 to 0, just under the piece.
    // Faces 1 and 3 look towards negative x and z, face 2 and the rest towards positive.
    switch (pose.face) {
        case 0:
            half = {spread(h.x), thin, spread(h.z)};
            centre.y -= h.y + thin;
            break;
        case 1:
        case 2:
            half = {thin, spread(h.y), spread(h.z)};
            centre.x += (pose.face == 1 ? -1.0f : 1.0f) * (h.x + thin);
            break;
        default:
            half = {spread(h.x), spread(h.y), thin};
            centre.z += (pose.face == 3 ? -1.0f : 1.0f) * (h.z + thin);
            break;
    }
    world::QueryFilter filter;
    // Players are left out, so standing under or beside a piece does not make someone its support.
    filter.players = false;
    const auto touching = world::overlap_ids(world, world::BoxQuery{half}, centre, filter);
    if (touching.empty()) return 0;
    // A side contact counts as wall whatever is touched, even another placed piece; the ground and
    // placed distinction is made for face 0 alone.
    if (pose.face != 0) return on_wall;
    auto placed = world::kind_of(world, &BuildContext::placed);
    // One placed piece among the touching things is enough to count as placed, even if ground is
    // touched as well.
    const bool on_piece = placed && std::any_of(touching.begin(), touching.end(), [&](ScriptId id) {
                              return world::has_component(world, id, *placed);
                          });
    return on_piece ? on_placed : on_ground;
}

bool is_blocked(const world::World& world, const PiecePose& pose, std::optional<ScriptId> ignored) {
    // Pulls each side in by 0.02 m so that neighbours sharing a face, or the surface under the
    // piece, don't count as in the way. The floor of 0.01 keeps thin pieces testable: a half side
    // of 0.025 becomes 0.01, not 0.005.
    auto shrink = [](float v) { return std::max(v - 0.02f, 0.01f); };
    world::QueryFilter filter;
    if (ignored) filter.exclude.push_back(*ignored);
    const Vec3 half{shrink(pose.half.x), shrink(pose.half.y), shrink(pose.half.z)};
    return !world::overlap_ids(world, world::BoxQuery{half}, pose.centre, filter).empty();
}

std::size_t placed_count(const world::World& world) {
    auto placed = world::kind_of(world, &BuildContext::placed);
    if (!placed) return 0;
    const world::KindIndex kinds[] = {*placed};
    return world::query_ids(world, kinds).size();
}

// Whether the base holding the centre already holds the places block's `max_pieces` pieces.
bool base_piece_cap_reached(const world::World& world, Vec3 centre) {
    // Without world bases this cap does not apply, whatever the places settings say.
    if (!world::world_bases(world)) return false;
    return base_cap_reached(world, centre, world::kind_of(world, &BuildContext::placed),
                            places_settings(world).max_pieces);
}

bool can_pay(const world::World& world, ScriptId player, const PlaceableShape& placeable) {
    // A consumed placeable is paid with one of its own item, so its price is not looked at.
    if (placeable.consume) return item_count(world, player, placeable.id) > 0;
    if (placeable.price < 1) return true;
    if (!placeable.price_currency.empty()) {
        const ValueList* resources = values_of(world, player, &BuildContext::resources);
        if (!resources) return false;
        const std::span<const Value> ids = field_of(*resources, &ResourcesRecord::ids);
        const std::span<const Value> amounts = field_of(*resources, &ResourcesRecord::amounts);
        // The ids and amounts are parallel lists; the walk ends with the shorter one. The first
        // entry of the currency decides, and a currency that is not listed can't pay.
        for (std::size_t i = 0; i < ids.size() && i < amounts.size(); ++i) {
            const std::string* id = ids[i].as_str();
            if (id && *id == placeable.price_currency) {
                return int_at(amounts, i, 0) >= placeable.price;
            }
        }
        return false;
    }
    const ValueList* wallet = values_of(world, player, &BuildContext::wallet);
    return wallet && field_of(*wallet, &WalletRecord::balance) >= placeable.price;
}

// Steps 3 to 9 of the placing order, shared with moving: reach, plot, base and surface.
std::optional<RefusalReason> where_checks(const world::World& world, ScriptId player,
                                          const BuildLimits& limits,
                                          const PlaceableShape& placeable, const PiecePose& pose) {
    // Reach comes first, so a far pose is refused for range even when it also lies outside the
    // plot.
    if (!in_reach(world, player, limits.range, pose.centre)) return RefusalReason::range;
    if (limits.plots) {
        auto plot = plot_of(world, player);
        if (!plot || !fits_plot(world, *plot, placeable, pose)) return RefusalReason::plot;
    }
    // Plots and bases are separate rules: with both on, the pose must pass both. A centre in no
    // base, or in a base of another owner, gives the same plot refusal.
    if (world::world_bases(world)) {
        auto base = world::base_at_point(world, pose.centre);
        auto entry = world::player_entry(world, player);
        if (!base || !entry || base->owner != entry->first) return RefusalReason::plot;
    }
    const std::uint8_t surface = surface_under(world, pose);
    // Surface is a single bit and on is a mask, so the piece stands if its mask holds that bit; 0
    // means it touches nothing.
    if (surface == 0 || (placeable.on & surface) == 0) return RefusalReason::surface;
    return std::nullopt;
}

}  // namespace

bool in_reach(const world::World& world, ScriptId player, double range, Vec3 centre) {
    if (world::reach_unlimited(world, player)) return true;
    auto t = world::transform_of(world, player);
    if (!t) return false;
    const double dx = centre.x - t->position.x, dy = centre.y - (t->position.y + 1.5),
                 dz = centre.z - t->position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= range;
}

// Each world axis sums how far the three turned half sides reach along it. A 2 by 1 by 2 piece
// turned 45 degrees about y gets half sides of about 1.41, 0.5 and 1.41.
Vec3 enclosing_half(Quat q, Vec3 size) {
    const Vec3 s{size.x / 2, size.y / 2, size.z / 2};
    const Vec3 ax = rotation::rotate_vector(q, {1, 0, 0}),
               ay = rotation::rotate_vector(q, {0, 1, 0}),
               az = rotation::rotate_vector(q, {0, 0, 1});
    return {std::abs(ax.x) * s.x + std::abs(ay.x) * s.y + std::abs(az.x) * s.z,
            std::abs(ax.y) * s.x + std::abs(ay.y) * s.y + std::abs(az.y) * s.z,
            std::abs(ax.z) * s.x + std::abs(ay.z) * s.y + std::abs(az.z) * s.z};
}

std::optional<PlotVolume> plot_volume(const world::World& world, ScriptId plot) {
    auto t = world::transform_of(world, plot);
    const ValueList* p = plot_values(world, plot);
    if (!t || !p) return std::nullopt;
    PlotVolume v{t->position, t->rotation, {1, 16, 1}};
    // If the conversion gives no rotation, the one from the transform stays.
    if (auto r = rotation::rotation_from_quaternion(t->rotation.x, t->rotation.y, t->rotation.z,
                                                    t->rotation.w)) {
        v.rotation = *r;
    }
    const Vec3 size = field_of(*p, &PlotRecord::size);
    // One side of 0 or less discards the whole plot size: 20 by 0 by 20 falls back to the part's
    // footprint. With no part either, the volume stays 1 by 16 by 1.
    if (size.x > 0 && size.y > 0 && size.z > 0) {
        v.size = size;
    } else if (auto part = world::entity_by_id(world, plot)) {
        if (const auto* shape = world.store.get<world::Part>(*part)) {
            v.size = {shape->size.x, 16, shape->size.z};
        }
    }
    return v;
}

// Works in the plot's own frame: the centre is moved and turned into it, and the piece's turn is
// taken relative to the plot, so a turned plot needs no special case.
bool fits_plot(const world::World& world, ScriptId plot, const PlaceableShape& placeable,
               const PiecePose& pose) {
    auto v = plot_volume(world, plot);
    if (!v) return false;
    const Quat inverse = rotation::rotation_inverse(v->rotation);
    const Vec3 c = rotation::rotate_vector(
        inverse,
        {pose.centre.x - v->origin.x, pose.centre.y - v->origin.y, pose.centre.z - v->origin.z});
    const Vec3 h =
        enclosing_half(rotation::rotation_compose(inverse, pose.rotation), placeable.size);
    constexpr float slack = 0.01f;
    // The origin is the middle of the floor: x and z run half the size each way, y from 0 up to
    // the full height. On a 16 m wide plot a piece with half side 1 fits at x 7 (8 against 8.01)
    // but not at 7.5.
    return std::abs(c.x) + h.x <= v->size.x / 2 + slack &&
           std::abs(c.z) + h.z <= v->size.z / 2 + slack && c.y - h.y >= -slack &&
           c.y + h.y <= v->size.y + slack;
}

std::int64_t item_count(const world::World& world, ScriptId player, std::string_view item) {
    const ValueList* inventory = values_of(world, player, &BuildContext::inventory);
    if (!inventory) return 0;
    const std::span<const Value> ids = field_of(*inventory, &InventoryState::items);
    const std::span<const Value> counts = field_of(*inventory, &InventoryState::counts);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < ids.size() && i < counts.size(); ++i) {
        const std::string* id = ids[i].as_str();
        // Slots add up, so 3 in one and 5 in another give 8.
        if (id && *id == item) total += int_at(counts, i, 0);
    }
    return total;
}

std::uint8_t verdict_byte(std::optional<RefusalReason> reason) {
    // Reason code 0 is a real refusal (locked), so a missing reason needs its own byte and can't
    // be sent as 0.
    return reason ? static_cast<std::uint8_t>(*reason) : no_refusal;
}

BuildLimits build_limits(const world::World& world) {
    const BuildContext* c = build_context(world);
    static const BuildSettings defaults;
    const BuildSettings& s = c ? c->settings : defaults;
    BuildLimits limits{s.plots, s.max_per_player, s.max_world, s.range};
    if (!limits.plots && c && c->saved) {
        // Lowers the cap but never raises it: 2000 becomes 200, while a configured 150 stays.
        limits.max_world = std::min<std::int64_t>(limits.max_world, 200);
    }
    return limits;
}

std::int64_t piece_cap_for(const world::World& world, ScriptId player, const BuildLimits& limits) {
    if (limits.plots) {
        if (auto plot = plot_of(world, player)) {
            const ValueList* values = plot_values(world, *plot);
            const std::int64_t limit = values ? field_of(*values, &PlotRecord::limit) : 0;
            // A plot limit below 1 means the plot sets none. With 200 per player, a limit of 50
            // gives 50 and one of 300 gives 200.
            if (limit >= 1) return std::min(limits.max_per_player, limit);
        }
    }
    return limits.max_per_player;
}

// The order decides which reason the player sees when several apply, so reordering the checks
// changes the answers. Funds come last: a player is told of missing money only when the spot
// itself is fine.
std::optional<RefusalReason> place_verdict(const world::World& world, ScriptId player,
                                           const PlaceableShape& placeable, const PiecePose& pose) {
    if (world::is_visitor(world, player)) return RefusalReason::visitor;
    if (unlock_refusal(world, player, placeable.unlock)) return RefusalReason::locked;
    const BuildLimits limits = build_limits(world);
    if (auto refused = where_checks(world, player, limits, placeable, pose)) return refused;
    if (is_blocked(world, pose, std::nullopt)) return RefusalReason::blocked;
    const auto own = static_cast<std::int64_t>(pieces_of(world, player).size());
    // The counts don't include the new piece, so reaching the cap already refuses: with a cap of
    // 200, the 200th piece passes and the 201st does not.
    if (own >= piece_cap_for(world, player, limits) ||
        static_cast<std::int64_t>(placed_count(world)) >= limits.max_world) {
        return RefusalReason::limit;
    }
    if (base_piece_cap_reached(world, pose.centre)) return RefusalReason::limit;
    if (!can_pay(world, player, placeable)) return RefusalReason::funds;
    return std::nullopt;
}

// Piece limits, unlock and payment are not checked, as a move adds no piece.
std::optional<RefusalReason> move_verdict(const world::World& world, ScriptId player,
                                          const PlaceableShape& placeable, const PiecePose& pose,
                                          ScriptId piece) {
    if (world::is_visitor(world, player)) return RefusalReason::visitor;
    const ValueList* placed = values_of(world, piece, &BuildContext::placed);
    const std::optional<ScriptId> owner =
        placed ? field_of(*placed, &PlacedRecord::owner) : std::nullopt;
    // An empty owner never equals a player, so an entity without placed values is refused here as
    // well.
    if (owner != player || !world::entity_exists(world, player)) return RefusalReason::owner;
    if (auto refused = where_checks(world, player, build_limits(world), placeable, pose)) {
        return refused;
    }
    // The piece itself is ignored; otherwise a short move that overlaps its old spot would be
    // blocked by itself.
    if (is_blocked(world, pose, piece)) return RefusalReason::blocked;
    return std::nullopt;
}

}  // namespace morva::blocks
