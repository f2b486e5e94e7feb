// The build block's behaviour: its script calls, the `act` system, its hooks (a leaving
// player's plot released or pieces cleared, a destroyed piece marking its owner's build, the
// block's actions, restores started by the save block's `Loaded`, the save step after each
// world step) and the menu's reads.

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/build/live/build_act.h"
#include "morva/morva-blocks/blocks/build/live/build_persist.h"
#include "morva/morva-blocks/blocks/build/live/build_pieces.h"
#include "morva/morva-blocks/blocks/build/live/build_settings.h"
#include "morva/morva-blocks/blocks/build/live/build_state.h"
#include "morva/morva-blocks/blocks/build/live/placeables.h"
#include "morva/morva-blocks/blocks/build/reads/build_reads.h"
#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-blocks/blocks/save/save_records.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/progression_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

BlockCallResult nothing() { return std::optional<Value>(); }
BlockCallResult some(Value v) { return std::optional<Value>(std::move(v)); }

std::optional<ScriptId> arg_entity(std::span<const Value> args, std::size_t index) {
    const schema::EntityRef* e = index < args.size() ? args[index].as_entity() : nullptr;
    return e ? e->id : std::nullopt;
}

// The placeable an argument names; the error of an id no row has.
std::expected<const Placeable*, std::string> arg_placeable(const world::World& world,
                                                           std::span<const Value> args,
                                                           std::size_t index) {
    const std::string id = arg_text(args, index);
    if (const Placeable* p = placeable_by_id(world, id)) return p;
    return std::unexpected(fmt::format("no placeable \"{}\" in [[placeables]]", id));
}

std::int32_t millimetres(double metres) {
    if (std::isnan(metres)) return 0;
    const double mm = std::round(metres * 1000.0);
    if (mm <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (mm >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(mm);
}

std::uint8_t byte_of(std::span<const Value> args, std::size_t index) {
    const std::int64_t* v = index < args.size() ? args[index].as_int() : nullptr;
    return v ? static_cast<std::uint8_t>(std::clamp<std::int64_t>(*v, 0, 255)) : 0;
}

std::string refusal_text_for(const world::World& world, ScriptId player, std::string_view id,
                             RefusalReason reason) {
    const auto placeable = placeable_by_id(world, id);
    switch (reason) {
        case RefusalReason::locked: {
            if (placeable) {
                if (auto text = unlock_refusal(world, player, placeable->shape.unlock)) return *text;
            }
            return "Locked";
        }
        case RefusalReason::range:
            return "Too far away";
        case RefusalReason::plot:
            if (world::world_bases(world)) return "Build in your own base";
            return plot_of(world, player) ? "Not your plot" : "Claim a plot first";
        case RefusalReason::surface:
            return "Can't place that here";
        case RefusalReason::blocked:
            return "Something's in the way";
        case RefusalReason::limit:
            return "Build limit reached";
        case RefusalReason::funds: {
            if (placeable && placeable->shape.consume) {
                std::string name = placeable->name;
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return fmt::format("No {} left", name);
            }
            return "Not enough coins";
        }
        case RefusalReason::owner:
            return "That's not yours";
        case RefusalReason::full:
            return "Your bag is full";
        case RefusalReason::visitor:
            return "Visitors can't build here";
    }
    return "";
}

BlockCallResult place_call(world::World& world, ValueList args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const schema::Vec3* at = args.size() > 2 ? args[2].as_vec3() : nullptr;
    if (!at) return std::unexpected(std::string("argument 2: expected a position"));
    const std::string id = arg_text(args, 1);
    auto placeable = placeable_by_id(world, id);
    if (!placeable) return std::unexpected(fmt::format("no placeable \"{}\"", id));
    const std::int64_t* face_arg = args.size() > 4 ? args[4].as_int() : nullptr;
    const std::uint8_t face = byte_of(args, 4);
    auto pose = pose_of_request(placeable->shape, {millimetres(at->x), millimetres(at->y), millimetres(at->z)},
                                face, byte_of(args, 3));
    if (!pose) return std::unexpected(fmt::format("no face {}: 0 to 4", face_arg ? *face_arg : 0));
    auto placed = place_piece(world, *player, *placeable, *pose);
    return some(Value::entity(placed ? std::optional(*placed) : std::nullopt));
}

BlockCallResult select_call(world::World& world, ValueList args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto placeable = arg_placeable(world, args, 1);
    if (!placeable) return std::unexpected(placeable.error());
    const PlaceableShape& p = (*placeable)->shape;
    const Value who = Value::entity(*player);
    if (unlock_refusal(world, *player, p.unlock)) {
        emit_refused(world, *player, p.id, RefusalReason::locked);
        return some(Value::boolean(false));
    }
    if (item_count(world, *player, p.id) == 0) {
        if (p.consume) {
            emit_refused(world, *player, p.id, RefusalReason::funds);
            return some(Value::boolean(false));
        }
        const Value give[] = {who, Value::string(p.id), Value::integer(1)};
        (void)world::call_function(world, &BuildContext::give, give);
    }
    // The first slot holding the item, counted from 1.
    std::int64_t slot = 0;
    if (auto kind = world::kind_of(world, &BuildContext::inventory)) {
        const ValueList* inventory = world::component_values(world, *player, *kind);
        const std::span<const Value> ids =
            inventory ? field_of(*inventory, &InventoryState::items) : std::span<const Value>();
        for (std::size_t i = 0; i < ids.size() && slot == 0; ++i) {
            const std::string* item = ids[i].as_str();
            if (item && *item == p.id) slot = static_cast<std::int64_t>(i + 1);
        }
    }
    if (slot > 0) {
        const Value equip[] = {who, Value::integer(slot)};
        auto equipped = world::call_function(world, &BuildContext::equip, equip);
        if (equipped && equipped->has_value() && (*equipped)->as_bool() && *(*equipped)->as_bool()) {
            return some(Value::boolean(true));
        }
    }
    emit_refused(world, *player, p.id, RefusalReason::full);
    return some(Value::boolean(false));
}

BlockCallResult menu_entry_call(world::World& world, ValueList args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto placeable = arg_placeable(world, args, 1);
    if (!placeable) return std::unexpected(placeable.error());
    const PlaceableShape& p = (*placeable)->shape;
    const std::string unlock = unlock_refusal(world, *player, p.unlock).value_or("");
    std::string description, locked = unlock;
    if (p.consume) {
        const std::int64_t count = item_count(world, *player, p.id);
        description = fmt::format("{} left", count);
        if (locked.empty() && count == 0) {
            locked = refusal_text_for(world, *player, p.id, RefusalReason::funds);
        }
    } else if (p.price != 0) {
        description = "Each";
    }
    return some(Value::list({Value::string((*placeable)->name), Value::string((*placeable)->icon),
                             Value::string(description), Value::string(locked)}));
}

void bind_calls(BlockBinder& b) {
    b.native("claimPlot", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return some(Value::entity(claim_plot(world, *player, arg_entity(args, 1))));
    });
    b.native("releasePlot", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return some(Value::boolean(release_plot(world, *player)));
    });
    b.native("plotOf", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return some(Value::entity(plot_of(world, *player)));
    });
    b.native("place", place_call);
    b.native("remove", [](world::World& world, ValueList args) -> BlockCallResult {
        auto piece = arg_entity(args, 0);
        auto info = piece ? placed_of(world, *piece) : std::nullopt;
        if (!info) return some(Value::boolean(false));
        remove_piece(world, *piece, std::nullopt);
        if (info->owner) mark_build_changed(world, *info->owner);
        return some(Value::boolean(true));
    });
    b.native("count", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        return some(Value::integer(static_cast<std::int64_t>(pieces_of(world, *player).size())));
    });
    b.native("clear", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_entity(args, 0);
        if (!player) return std::unexpected(std::string("argument 0: expected a player entity"));
        const std::vector<ScriptId> pieces = pieces_of(world, *player);
        for (const ScriptId piece : pieces) {
            auto info = placed_of(world, piece);
            remove_piece(world, piece, std::nullopt);
            if (info && info->owner) mark_build_changed(world, *info->owner);
        }
        return some(Value::integer(static_cast<std::int64_t>(pieces.size())));
    });
    b.native("select", select_call);
    b.native("lock", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        auto placeable = arg_placeable(world, args, 1);
        if (!placeable) return std::unexpected(placeable.error());
        return some(
            Value::string(unlock_refusal(world, *player, (*placeable)->shape.unlock).value_or("")));
    });
    b.native("menuEntry", menu_entry_call);
    b.native("menuPrice", [](world::World& world, ValueList args) -> BlockCallResult {
        auto placeable = arg_placeable(world, args, 0);
        if (!placeable) return std::unexpected(placeable.error());
        const PlaceableShape& p = (*placeable)->shape;
        return some(Value::integer(p.consume ? 0 : p.price));
    });
    b.native("reasonText", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        const std::string name = arg_text(args, 2);
        auto reason = reason_from_name(name);
        if (!reason) return std::unexpected(fmt::format("no reason \"{}\"", name));
        return some(Value::string(refusal_text_for(world, *player, arg_text(args, 1), *reason)));
    });
    b.native("menu", [](world::World& world, ValueList) -> BlockCallResult {
        return some(Value::boolean(build_settings(world).menu));
    });
    b.native("menuCurrency", [](world::World& world, ValueList) -> BlockCallResult {
        for (const Placeable& p : placeables(world)) {
            if (p.shape.consume || p.shape.price <= 0) continue;
            if (!p.shape.price_currency.empty()) return some(Value::string(p.shape.price_currency));
            break;
        }
        return some(Value::string("coins"));
    });
    b.native("openMenu", [](world::World& world, ValueList args) -> BlockCallResult {
        auto player = arg_player(world, args, 0);
        if (!player) return std::unexpected(player.error());
        world::emit_event(world, &BuildContext::menu_opened, BuildPlayer{*player});
        return nothing();
    });
}

void on_player_left(world::World& world, ScriptId player) {
    const BuildSettings& settings = build_settings(world);
    if (settings.plots) {
        // The last write before the save block's snapshot: a write refused earlier is tried
        // again, and the release below keeps the save as it is.
        save_build_now(world, player);
        release_plot(world, player);
    } else if (settings.clear_on_leave) {
        for (const ScriptId piece : pieces_of(world, player)) remove_piece(world, piece, std::nullopt);
    }
}

void on_entity_destroyed(world::World& world, ScriptId entity) {
    auto info = placed_of(world, entity);
    if (info && info->owner) mark_build_changed(world, *info->owner);
}

void on_events(world::World& world, std::span<const BlockEvent> events) {
    const BuildContext* c = build_context(world);
    if (!c) return;
    for (const BlockEvent& event : events) {
        if (!c->save_loaded.matches(event)) continue;
        if (auto player = field_of(event.payload, &SaveLoaded::player))
            restore_build(world, *player);
    }
    save_changed_builds(world);
}

}  // namespace

void bind_build(BlockBinder& b) {
    b.context<BuildContext>(resolve_build_context);
    bind_calls(b);
    b.system("act", build_act);
    b.hook(Hook::player_left, on_player_left);
    b.hook(Hook::entity_destroyed, on_entity_destroyed);
    b.hook(Hook::add_actions, [](world::World& world, std::vector<dravo::package::ActionDef>& actions) {
        build_actions(world, actions);
    });
    b.hook(Hook::events, on_events);
}

}  // namespace morva::blocks
