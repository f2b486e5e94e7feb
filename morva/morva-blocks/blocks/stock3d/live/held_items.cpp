#include "morva/morva-blocks/blocks/stock3d/live/held_items.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/weapons/live/weapon_state.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

constexpr std::uint8_t act_none = 0, act_equip = 1, act_attack = 2, act_reload = 3;

// The text cut to at most `limit` bytes at a character boundary.
std::string cut(std::string text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

void write_holding(world::World& world, ScriptId figure, const Holding& h) {
    const auto kind = world::kind_of(world, &Stock3dContext::holding);
    if (!kind) return;
    (void)world::apply_world_op(
        world,
        world::op::SetComponent{figure,
                                *kind,
                                {Value::string(cut(h.model, 64)), Value::enumeration(h.act),
                                 Value::number(std::clamp(h.at, 0.0, 1000000000.0)),
                                 Value::number(std::clamp(static_cast<double>(h.span), 0.0, 60.0)),
                                 Value::integer(h.n), Value::boolean(h.aim)}});
}

// The `Holding` as stored, in its read form; none without the kind or the component.
std::optional<Holding> read_holding(const world::World& world, ScriptId figure) {
    const auto kind = world::kind_of(world, &Stock3dContext::holding);
    if (!kind || !world::component_values(world, figure, *kind)) return std::nullopt;
    return holding_now(world, figure).value_or(Holding{});
}

std::string item_model(const world::World& world, std::string_view item) {
    if (item.empty()) return {};
    const auto def = world::item_info(world, item);
    const auto* model = data_entry(def.extra, "model");
    const std::string* text = model ? model->as_string() : nullptr;
    return text ? *text : std::string();
}

// The model the weapons block's `models` setting gives the first item of that name.
std::string weapon_model(const world::World& world, std::string_view weapon) {
    const WeaponsSettings& settings = weapons::weapons_settings_of(world);
    for (std::size_t i = 0; i < settings.weapons.size(); ++i) {
        if (text_of(&settings.weapons[i]) == weapon)
            return std::string(text_of(item_at(settings.models, i)));
    }
    return {};
}

}  // namespace

Stock3dContext resolve_stock3d_context(world::ContextResolver& r) {
    Stock3dContext c;
    c.holding = r.component("Holding");
    c.armed = r.kind("Armed");
    c.item_used = r.event_of("inventory", "Used");
    c.weapon_fired = r.event_of("weapons", "Fired");
    return c;
}

void stamp_held(world::World& world, ScriptId figure) {
    const auto entity = world::entity_by_id(world, figure);
    if (!entity) return;
    const double now = world::scene::world_time(world);
    const auto armed = weapons::armed_of(world, figure);
    std::string model;
    if (const Pinned* pin = world.store.get<Pinned>(*entity)) model = pin->model;
    if (model.empty() && armed) model = weapon_model(world, armed->weapon);
    if (model.empty() && armed) model = item_model(world, armed->weapon);
    if (model.empty()) model = item_model(world, equipped_item(world, figure).value_or(""));
    model = cut(std::move(model), 64);
    const auto current = read_holding(world, figure);
    if (!current && model.empty()) return;
    const Holding old = current.value_or(Holding{});
    Holding next;
    const bool aim = !model.empty() && world::action_held(world, figure, "aim");
    if (model != old.model) {
        next = Holding{model, model.empty() ? act_none : act_equip, now, 0, 0, aim};
    } else {
        next = old;
        next.aim = aim;
        const auto def = armed ? weapons::weapon_by_name(world, armed->weapon) : std::nullopt;
        if (armed && armed->reloading && def) {
            const bool running = old.act == act_reload && old.at + old.span > now;
            if (!running) {
                next.act = act_reload;
                next.at = now;
                next.span = static_cast<float>(def->reload);
            }
        }
    }
    const bool same = current && next.model == old.model && next.act == old.act &&
                      next.at == old.at && next.span == old.span && next.n == old.n &&
                      next.aim == old.aim;
    if (!same) write_holding(world, figure, next);
}

BlockCallResult stock3d_hold(world::World& world, std::span<const Value> args) {
    if (world.mirror) return std::unexpected(std::string("stock3d.hold is server-only"));
    const auto figure = entity_of(item_at(args, 0));
    const auto entity = figure ? world::entity_by_id(world, *figure) : std::nullopt;
    if (!entity) return Value::boolean(false);
    const std::string model(text_of(item_at(args, 1)));
    if (model.empty()) {
        world.store.remove<Pinned>(*entity);
    } else {
        world.store.insert(*entity, Pinned{model});
    }
    stamp_held(world, *figure);
    return Value::boolean(true);
}

void held_system(world::World& world) {
    const Stock3dContext* c = world::block_context<Stock3dContext>(world);
    if (!c) return;
    std::vector<ScriptId> ids = world::joined_player_ids(world);
    for (const std::optional<world::KindIndex> kind : {c->armed, std::optional(c->holding)}) {
        if (!kind) continue;
        const auto holders = world::query_ids(world, std::span(&*kind, 1));
        ids.insert(ids.end(), holders.begin(), holders.end());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (ScriptId id : ids) stamp_held(world, id);
}

void held_on_events(world::World& world, std::span<const BlockEvent> events) {
    const Stock3dContext* c = world::block_context<Stock3dContext>(world);
    if (!c) return;
    const double now = world::scene::world_time(world);
    for (const BlockEvent& event : events) {
        const auto figure = entity_of(item_at(event.payload, 0));
        if (!figure) continue;
        const std::string name(text_of(item_at(event.payload, 1)));
        double interval = 0;
        if (c->item_used && c->item_used->matches(event)) {
            interval = item_use_interval(world, name);
        } else if (c->weapon_fired && c->weapon_fired->matches(event)) {
            const auto def = weapons::weapon_by_name(world, name);
            if (!def) continue;
            interval = 1.0 / std::max(def->rate, 0.1);
        } else {
            continue;
        }
        auto held = holding_now(world, *figure);
        if (!held) continue;
        held->act = act_attack;
        held->at = now;
        held->span = static_cast<float>(interval);
        held->n += 1;
        write_holding(world, *figure, *held);
    }
}

}  // namespace morva::blocks
