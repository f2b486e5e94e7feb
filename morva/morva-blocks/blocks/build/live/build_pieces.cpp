/*
 * Creates and removes placed pieces, along with the payments, refunds and events that go with
 * them. Placing runs verdict, payment, spawn, event and then the changed mark, and a failed spawn
 * returns the payment. Removing checks who may do it, gives back the item or part of the price,
 * then announces and destroys the piece. Money and items go through functions called on the build
 * context, and an answer other than true counts as unpaid. The file also holds the per-player
 * request limit and the lookup of the piece a player aims at.
 */
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"

#include <cmath>
#include <deque>
#include <limits>

#include "dravo/dravo-package/values/data_value.h"
#include "lib/base/assert.h"
#include "lib/base/float_narrow.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/part/part_block.h"
#include "morva/morva-blocks/blocks/save/save_records.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-schema/coerce_dynamic.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/queries/queries.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// The ticks of a player's recently admitted build requests, oldest first.
struct RecentRequests {
    std::deque<std::uint32_t> ticks;
};

// The most build requests admitted for one player within one second, with placing, moving and
// removing counted together.
constexpr std::size_t requests_per_second = 10;

// The call must succeed, return a value, and that value must be the boolean true. A failed call,
// an empty answer or a number is taken as a no.
bool answered_true(const BlockCallResult& result) {
    return result && result->has_value() && (*result)->as_bool() && *(*result)->as_bool();
}

template <typename Handle>
BlockCallResult call(world::World& world, Handle BuildContext::*function, ValueList args) {
    return world::call_function(world, function, args);
}

// Pays for one piece; false when the player cannot.
bool pay(world::World& world, ScriptId player, const PlaceableShape& p) {
    const Value who = Value::entity(player);
    // A consumed placeable costs one of its own item, and its price is then ignored.
    if (p.consume) {
        return answered_true(
            call(world, &BuildContext::take, {who, Value::string(p.id), Value::integer(1)}));
    }
    // A price of zero or less is free, and no spend function is called.
    if (p.price < 1) return true;
    if (!p.price_currency.empty()) {
        return answered_true(call(world, &BuildContext::spend_named,
                                  {who, Value::integer(p.price), Value::string(p.price_currency)}));
    }
    return answered_true(call(world, &BuildContext::spend, {who, Value::integer(p.price)}));
}

// Adds an amount of the placeable's currency (its named one, else coins) to the player.
void credit(world::World& world, ScriptId player, const PlaceableShape& p, std::int64_t amount) {
    // Keeps a zero refund or a free piece from causing a call.
    if (amount < 1) return;
    const Value who = Value::entity(player);
    if (!p.price_currency.empty()) {
        (void)call(world, &BuildContext::add_named,
                   {who, Value::integer(amount), Value::string(p.price_currency)});
    } else {
        (void)call(world, &BuildContext::add, {who, Value::integer(amount)});
    }
}

// Gives back what `pay` took.
void give_back(world::World& world, ScriptId player, const PlaceableShape& p) {
    // Mirrors the branches of `pay`; the two have to change together, or a failed spawn would
    // return something other than what was taken.
    if (p.consume) {
        (void)call(world, &BuildContext::give,
                   {Value::entity(player), Value::string(p.id), Value::integer(1)});
    } else {
        credit(world, player, p, p.price);
    }
}

// The part of a price paid back on removal, rounded down: price 25 with a share of 0.5 gives 12.
std::int64_t refund_of(std::int64_t price, double share) {
    const double r = std::floor(static_cast<double>(price) * share);
    // Written as a negated test so that NaN ends up here as well as zero and negative results.
    if (!(r > 0)) return 0;
    // The 64-bit maximum becomes 2^63 as a double, one more than fits. The comparison therefore
    // includes equality, as casting that value would be undefined.
    if (r >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(r);
}

void emit_remove_refused(world::World& world, ScriptId player, const PlacedInfo& info,
                         RefusalReason reason) {
    emit_refused(world, player, info.placeable, reason);
}

// The component of a line, fitted to its kind; none for an unknown kind or field or a value
// that does not fit.
std::optional<ValueList> line_values(const world::World& world, world::KindIndex kind,
                                     const ComponentLine& line, ScriptId player) {
    const std::vector<FieldDef>& fields = world.registry.kinds[kind].fields;
    dravo::package::DataMap map;
    for (const auto& [name, value] : line.fields) {
        dravo::package::DataValue data;
        // A line's value is a bool, a number or a string, so at most one of these three tests
        // matches.
        if (const bool* b = std::get_if<bool>(&value)) data = dravo::package::DataValue(*b);
        if (const double* d = std::get_if<double>(&value)) data = dravo::package::DataValue(*d);
        if (const std::string* s = std::get_if<std::string>(&value)) data = dravo::package::DataValue(*s);
        map.push_back({name, std::move(data)});
    }
    auto coerced = schema::coerce_fields(dravo::package::DataValue(std::move(map)), fields,
                                         line.component, schema::NoLookupResolver());
    if (!coerced) return std::nullopt;
    ValueList values = std::move(coerced->values);
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
        // An entity field called `owner` that the line leaves unset is filled with the placing
        // player. An owner written in the line is kept.
        if (fields[i].name != "owner" || fields[i].type.kind() != schema::TypeKind::Entity) continue;
        const bool set = std::any_of(line.fields.begin(), line.fields.end(),
                                     [](const auto& f) { return f.first == "owner"; });
        if (!set) values[i] = Value::entity(player);
    }
    return values;
}

}  // namespace

// Doubles as the test for whether an entity is a placed piece at all.
std::optional<PlacedInfo> placed_of(const world::World& world, ScriptId entity) {
    auto placed = world::record<PlacedRecord>(world, entity, &BuildContext::placed);
    if (!placed) return std::nullopt;
    PlacedInfo info;
    info.placeable = std::move(placed->placeable);
    // An owner whose entity is gone is reported as no owner, which lets `remove_by_player` treat
    // the piece as unowned.
    if (placed->owner && world::entity_exists(world, *placed->owner)) info.owner = placed->owner;
    return info;
}

// A sliding one-second window over the ticks of admitted requests. Each caller spends one place in
// it per request, whether or not the request later succeeds.
bool admit_build_request(world::World& world, ScriptId player) {
    auto entity = world::entity_by_id(world, player);
    if (!entity) return false;
    RecentRequests recent;
    // Works on a copy, so a refused request leaves the stored list untouched; expired ticks are
    // dropped again next time.
    if (const RecentRequests* held = world.store.get<RecentRequests>(*entity)) recent = *held;
    TOVLEN_ASSERT(recent.ticks.size() <= requests_per_second,
                  "a player holds more than 10 admitted build requests");
    // A request admitted at tick 100 with 60 ticks a second leaves the window at tick 160. The
    // unsigned difference also holds when the tick counter wraps.
    while (!recent.ticks.empty() && world.tick - recent.ticks.front() >= world.tick_hz) {
        recent.ticks.pop_front();
    }
    // Refused requests are not recorded, so repeated tries do not lengthen the wait.
    if (recent.ticks.size() >= requests_per_second) return false;
    recent.ticks.push_back(world.tick);
    world.store.insert(*entity, std::move(recent));
    return true;
}

// Builds the components and spawns, with no verdict, payment, event or changed mark. Those belong
// to the callers: `place_piece` does them for a new piece, and the restore step has its own
// checks.
std::optional<ScriptId> spawn_piece(world::World& world, ScriptId player, const Placeable& placeable,
                                    const PiecePose& pose) {
    const BuildContext* c = build_context(world);
    if (!c || !c->transform || !c->part) return std::nullopt;
    std::vector<world::ComponentValues> components;
    components.emplace_back(
        *c->transform, record_values(TransformRecord{
                           pose.centre, rotation::rotation_yaw(pose.rotation), pose.rotation}));
    PartRecord part;
    part.shape = placeable.part_shape;
    part.size = placeable.shape.size;
    part.color = placeable.colour;
    components.emplace_back(*c->part, record_values(part));
    components.emplace_back(c->placed, record_values(PlacedRecord{placeable.shape.id, player}));
    // `Saved` is added only without plots. With plots the piece comes back from the player's own
    // save, and the world save would bring it back a second time.
    if (c->saved && !build_limits(world).plots) {
        components.emplace_back(*c->saved, record_values(SavedRecord{}));
    }
    for (std::size_t i = 0; i < placeable.components.size(); ++i) {
        const ComponentLine& line = placeable.components[i];
        // A kind a script defines is registered after the world is built, so a line naming
        // one finds it when the piece is placed.
        const std::optional<world::KindIndex> kind =
            placeable.component_kinds[i] ? placeable.component_kinds[i]
                                         : world::component_by_name(world.registry, line.component);
        // A line whose kind is still unknown is skipped, and the piece spawns without it.
        if (!kind) continue;
        const bool present = std::any_of(components.begin(), components.end(),
                                         [&](const auto& held) { return held.first == *kind; });
        // What was added first wins: a line cannot replace the transform, part or placed record
        // above, and of two lines for one kind the first that fits is used.
        if (present) continue;
        // Values that do not fit the kind leave out this one component, not the whole piece.
        if (auto values = line_values(world, *kind, line, player)) {
            components.emplace_back(*kind, std::move(*values));
        }
    }
    auto spawned = world::apply_world_op(world, world::op::Spawn{std::move(components)});
    // Two separate failures: the operation itself was refused, or it returned no entity.
    if (!spawned || !*spawned) return std::nullopt;
    return **spawned;
}

std::expected<ScriptId, RefusalReason> place_piece(world::World& world, ScriptId player,
                                                   const Placeable& placeable,
                                                   const PiecePose& pose) {
    auto refuse = [&](RefusalReason reason) -> std::expected<ScriptId, RefusalReason> {
        emit_refused(world, player, placeable.shape.id, reason);
        return std::unexpected(reason);
    };
    // The verdict comes before the payment, so a refused place costs nothing.
    if (auto reason = place_verdict(world, player, placeable.shape, pose)) return refuse(*reason);
    if (!pay(world, player, placeable.shape)) return refuse(RefusalReason::funds);
    auto piece = spawn_piece(world, player, placeable, pose);
    if (!piece) {
        // The world refused the spawn after the payment: the player gets it back.
        give_back(world, player, placeable.shape);
        return refuse(RefusalReason::limit);
    }
    // Reached only once the piece exists, so the event carries a real id and the save step is not
    // woken for a failed place.
    world::emit_event(world, &BuildContext::placed_event,
                      PieceChanged{player, *piece, placeable.shape.id});
    mark_build_changed(world, player);
    return *piece;
}

// Place, move and remove refusals share this one event; the reason is sent by name.
void emit_refused(world::World& world, ScriptId player, std::string_view placeable,
                  RefusalReason reason) {
    world::emit_event(
        world, &BuildContext::refused,
        PieceRefused{player, std::string(placeable), std::string(refusal_name(reason))});
}

// Decides who may remove a piece and what they get back. Visitors are refused, an unowned piece
// may go to whoever asks, and an owned one only to its owner.
void remove_by_player(world::World& world, ScriptId player, ScriptId piece) {
    auto info = placed_of(world, piece);
    if (!info) return;
    if (world::is_visitor(world, player)) {
        emit_remove_refused(world, player, *info, RefusalReason::visitor);
        return;
    }
    // Nobody is refunded for an unowned piece. The remover is passed on so that the event can
    // still name a player.
    if (!info->owner) {
        remove_piece(world, piece, player);
        return;
    }
    if (*info->owner != player) {
        emit_remove_refused(world, player, *info, RefusalReason::owner);
        return;
    }
    // If the placeable is no longer defined there is nothing to work a refund out from, and the
    // piece is removed without one.
    if (auto placeable = placeable_by_id(world, info->placeable)) {
        const PlaceableShape& p = placeable->shape;
        if (p.consume) {
            auto given = call(world, &BuildContext::give,
                              {Value::entity(player), Value::string(p.id), Value::integer(1)});
            const std::int64_t* count =
                given && given->has_value() ? (*given)->as_int() : nullptr;
            // The item is handed over before the piece goes. If none was accepted the piece stays,
            // since removing it would lose the item.
            if (!count || *count <= 0) {
                emit_remove_refused(world, player, *info, RefusalReason::full);
                return;
            }
        } else {
            credit(world, player, p, refund_of(p.price, build_settings(world).remove_refund));
        }
    }
    // No remover is needed, as the owner was confirmed above and takes precedence anyway.
    remove_piece(world, piece, std::nullopt);
    mark_build_changed(world, player);
}

// Removes without permission checks or refund, which are up to the caller; false means the entity
// is not a piece.
bool remove_piece(world::World& world, ScriptId piece, std::optional<ScriptId> remover) {
    auto info = placed_of(world, piece);
    if (!info) return false;
    const std::optional<ScriptId> who = info->owner ? info->owner : remover;
    // Sent before the destroy, while the piece still exists, with the placeable id read
    // beforehand.
    world::emit_event(world, &BuildContext::removed, PieceChanged{who, piece, info->placeable});
    (void)world::apply_world_op(world, world::op::Destroy{piece});
    return true;
}

std::optional<ScriptId> aimed_piece(const world::World& world, ScriptId player) {
    auto aim = world::player_aim_ray(world, player);
    if (!aim) return std::nullopt;
    world::QueryFilter filter;
    // Players are left out of the cast, so someone standing in the way does not block the aim.
    filter.players = false;
    filter.exclude = {player};
    filter.max_distance = base::narrow_to_f32(build_limits(world).range);
    auto hit = world::shape_cast(world, world::RayQuery{}, aim->origin, aim->direction, filter);
    // Only the entity the cast returns is considered. If that is not a piece the answer is none,
    // and the ray is not followed further.
    if (!hit || !placed_of(world, hit->entity)) return std::nullopt;
    return hit->entity;
}

}  // namespace morva::blocks
