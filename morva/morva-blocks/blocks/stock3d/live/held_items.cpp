#include "morva/morva-blocks/blocks/stock3d/live/held_items.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/stock3d/stock3d_records.h"
#include "morva/morva-blocks/blocks/weapons/reads/weapons_context.h"
#include "morva/morva-blocks/blocks/weapons/weapon_records.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/runtime/combat_reads.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/kind_pools.h"
#include "morva/morva-world/scene/sprite_calls.h"

namespace morva::blocks {

namespace {

constexpr auto act_none = static_cast<std::uint8_t>(HeldAct::none);
constexpr auto act_equip = static_cast<std::uint8_t>(HeldAct::equip);
constexpr auto act_attack = static_cast<std::uint8_t>(HeldAct::attack);
constexpr auto act_reload = static_cast<std::uint8_t>(HeldAct::reload);

// The most bytes of a held model's id, as `Holding` declares it.
constexpr std::size_t model_limit = 64;

// The text cut to at most `limit` bytes at a character boundary.
std::string_view cut(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The `model` of the first `[[items]]` entry of that id, in place; empty without one.
std::string_view item_model(const world::World& world, std::string_view item) {
    if (item.empty()) return {};
    for (const auto& def : world.items) {
        if (def.id != item) continue;
        const auto* model = data_entry(def.extra, "model");
        const std::string* text = model ? model->as_string() : nullptr;
        return text ? std::string_view(*text) : std::string_view();
    }
    return {};
}

// The listed weapon of that name; null without the weapons block or such a weapon.
const WeaponDef* listed_weapon(const world::World& world, std::string_view name) {
    const weapons::WeaponsContext* c = weapons::weapons_context(world);
    if (!c) return nullptr;
    for (const WeaponDef& def : c->defs) {
        if (def.name == name) return &def;
    }
    return nullptr;
}

// The model the weapons block's `models` setting gives the first item of that name.
std::string_view weapon_model(const world::World& world, std::string_view weapon) {
    const WeaponsSettings& settings = weapons::weapons_settings_of(world);
    for (std::size_t i = 0; i < settings.weapons.size(); ++i) {
        if (text_of(&settings.weapons[i]) == weapon) return text_of(item_at(settings.models, i));
    }
    return {};
}

// The room the `held` system reuses from tick to tick (a world resource), so that a tick
// allocates nothing once it has held the most figures.
struct HeldScratch {
    std::vector<ScriptId> ids;
};

}  // namespace

void stamp_held(world::World& world, ScriptId figure) {
    const Stock3dContext* c = stock3d_context(world);
    const auto entity = world::entity_by_id(world, figure);
    if (!c || !entity) return;
    const double now = world::scene::world_time(world);
    const ValueList* armed = c->armed ? world::component_values(world, figure, *c->armed) : nullptr;
    const std::string_view weapon = armed ? field_of(*armed, &ArmedState::weapon) : "";
    std::string_view model;
    if (const Pinned* pin = world.store.get<Pinned>(*entity)) model = pin->model;
    if (model.empty() && armed) model = weapon_model(world, weapon);
    if (model.empty() && armed) model = item_model(world, weapon);
    if (model.empty()) model = item_model(world, equipped_item_id(world, figure));
    model = cut(model, model_limit);
    const ValueList* held = world::component_values(world, figure, c->holding);
    if (!held && model.empty()) return;
    // What is stored, read in place: a `Holding` that shows no model reads as the defaults.
    const bool shows = held && !field_of(*held, &HoldingRecord::model).empty();
    const std::string_view old_model = shows ? field_of(*held, &HoldingRecord::model) : "";
    const bool aim = !model.empty() && world::action_held(world, figure, "aim");
    if (model != old_model) {
        set_record(world, figure, c->holding,
                   HoldingRecord{std::string(model),
                                 static_cast<std::uint8_t>(model.empty() ? act_none : act_equip),
                                 now, 0, 0, aim});
        return;
    }
    const bool aimed = shows && field_of(*held, &HoldingRecord::aim);
    const WeaponDef* def = armed ? listed_weapon(world, weapon) : nullptr;
    bool reload = def && field_of(*armed, &ArmedState::reloading);
    if (reload && shows) {
        const bool running =
            field_of(*held, &HoldingRecord::act) == act_reload &&
            field_of(*held, &HoldingRecord::at) + field_of(*held, &HoldingRecord::span) > now;
        reload = !running;
    }
    if (aimed == aim && !reload) return;
    const HoldingRecord before = shows ? read_record<HoldingRecord>(*held) : HoldingRecord{};
    HoldingRecord next = before;
    next.aim = aim;
    if (reload) {
        next.act = act_reload;
        next.at = now;
        next.span = static_cast<float>(def->reload);
    }
    if (next != before) set_record(world, figure, c->holding, next);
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
    const Stock3dContext* c = stock3d_context(world);
    if (!c) return;
    std::vector<ScriptId>& ids = world.store.resource_or_insert<HeldScratch>().ids;
    world::joined_player_ids_into(world, ids);
    for (const std::optional<world::KindIndex> kind : {c->armed, std::optional(c->holding)}) {
        if (!kind) continue;
        for (const auto& holder : world::holders_ascending(world, *kind)) {
            if (world::component_values(world, holder.first, *kind)) ids.push_back(holder.first);
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (ScriptId id : ids) stamp_held(world, id);
}

void held_on_events(world::World& world, std::span<const BlockEvent> events) {
    const Stock3dContext* c = stock3d_context(world);
    if (!c) return;
    const double now = world::scene::world_time(world);
    for (const BlockEvent& event : events) {
        double interval = 0;
        std::optional<ScriptId> figure;
        if (c->item_used && c->item_used->matches(event)) {
            figure = field_of(event.payload, &ItemUsed::player);
            interval = item_use_interval(world, field_of(event.payload, &ItemUsed::item));
        } else if (c->weapon_fired && c->weapon_fired->matches(event)) {
            figure = field_of(event.payload, &WeaponUse::player);
            const WeaponDef* def =
                listed_weapon(world, field_of(event.payload, &WeaponUse::weapon));
            if (!def) continue;
            interval = 1.0 / std::max(def->rate, 0.1);
        } else {
            continue;
        }
        const ValueList* held =
            figure ? world::component_values(world, *figure, c->holding) : nullptr;
        if (!held || field_of(*held, &HoldingRecord::model).empty()) continue;
        HoldingRecord next = read_record<HoldingRecord>(*held);
        next.act = act_attack;
        next.at = now;
        next.span = static_cast<float>(interval);
        next.n += 1;
        set_record(world, *figure, c->holding, next);
    }
}

}  // namespace morva::blocks
