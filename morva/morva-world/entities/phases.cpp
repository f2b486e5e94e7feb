#include "morva/morva-world/entities/phases.h"

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/place_events.h"
#include "morva/morva-world/kits/kits.h"

namespace morva::world {

namespace {

std::optional<PhaseInfo> phase_with(const World& world, KindIndex kind, ScriptId entity) {
    auto values = get_component(world, entity, kind);
    if (!values || values->size() < 3) return std::nullopt;
    const std::string* map = (*values)[0].as_str();
    const std::int64_t* owner = (*values)[1].as_int();
    const std::int64_t* slot = (*values)[2].as_int();
    if (!map || !owner || !slot) return std::nullopt;
    auto low = [](std::int64_t v) { return static_cast<std::uint32_t>(v); };
    return PhaseInfo{*map, low(*owner) != 0, low(*owner), low(*slot)};
}

bool in_box(const Base& base, schema::Vec3 p) {
    return p.x >= base.min.x && p.x <= base.max.x && p.y >= base.min.y && p.y <= base.max.y &&
           p.z >= base.min.z && p.z <= base.max.z;
}

/// The place (map, slot) of a point, when something decides one.
std::optional<std::pair<std::string, std::uint32_t>> place_of_point(const World& world,
                                                                    schema::Vec3 point) {
    if (const Bases* bases = world_bases(world)) {
        if (auto base = base_at_point(world, point)) {
            return std::pair{bases->map, base->slot};
        }
        return std::pair{std::string(), std::uint32_t{0}};
    }
    if (auto place = kit_place_at(world, point)) return std::pair{place->map, place->copy};
    return std::nullopt;
}

}  // namespace

std::optional<KindIndex> phase_kind(const World& world) { return world.registry.known.phase; }

std::optional<PhaseInfo> phase_of(const World& world, ScriptId entity) {
    auto kind = phase_kind(world);
    return kind ? phase_with(world, *kind, entity) : std::nullopt;
}

bool in_owned_place(const World& world, ScriptId entity) {
    auto phase = phase_of(world, entity);
    return phase && phase->owned;
}

ValueList phase_values(std::string map, std::uint32_t owner, std::uint32_t slot) {
    return {Value::string(std::move(map)), Value::integer(owner), Value::integer(slot)};
}

void set_phase(World& world, ScriptId entity, std::string map, std::optional<std::uint32_t> owner,
               std::uint32_t slot) {
    auto kind = phase_kind(world);
    if (!kind) return;
    set_component(world, entity, *kind, phase_values(std::move(map), owner.value_or(0), slot));
}

std::map<ScriptId, std::tuple<std::string, std::uint32_t, std::uint32_t>> phase_members(
    const World& world) {
    std::map<ScriptId, std::tuple<std::string, std::uint32_t, std::uint32_t>> members;
    auto kind = phase_kind(world);
    if (!kind) return members;
    const KindIndex kinds[] = {*kind};
    for (ScriptId id : query_ids(world, kinds)) {
        if (auto phase = phase_with(world, *kind, id)) {
            members[id] = {std::move(phase->map), phase->owner, phase->slot};
        }
    }
    return members;
}

bool phases_active(const World& world) {
    return world.store.has_resource<Bases>() || kit_phases_active(world);
}

bool same_phase(const World& world, PlayerKey key, ScriptId entity) {
    const PlayerRecord* player = player_record(world, key);
    auto kind = phase_kind(world);
    if (!player || player->entity == entity || !kind) return true;
    auto mine = phase_with(world, *kind, player->entity);
    auto theirs = phase_with(world, *kind, entity);
    if (!theirs) return true;
    if (!mine) return theirs->owner == key;
    if (theirs->owner == 0) return theirs->map == mine->map && theirs->slot == mine->slot;
    std::uint32_t effective_owner = mine->owner != 0 ? mine->owner : key;
    return theirs->owner == effective_owner && theirs->map == mine->map &&
           (theirs->slot == mine->slot || mine->owner == 0);
}

std::optional<PhaseView> phase_view(const World& world, PlayerKey key) {
    if (!phases_active(world)) return std::nullopt;
    const PlayerRecord* player = player_record(world, key);
    auto phase = phase_kind(world);
    auto player_kind = world.registry.known.player;
    if (!player || !phase || !player_kind) return std::nullopt;
    return PhaseView{key, player->entity, *phase, *player_kind};
}

bool point_in_player_place(const World& world, PlayerKey key, schema::Vec3 point) {
    auto place = place_of_point(world, point);
    if (!place) return true;
    const PlayerRecord* player = player_record(world, key);
    if (!player) return true;
    auto phase = phase_of(world, player->entity);
    if (!phase) return false;
    return place->first == phase->map && place->second == phase->slot;
}

std::optional<std::vector<EffectEvent>> effects_in_player_place(
    const World& world, PlayerKey key, const std::vector<EffectEvent>& events) {
    if (!phases_active(world)) return std::nullopt;
    auto passes = [&](const EffectEvent& e) {
        const auto point = effect_point(e.effect);
        return !point || point_in_player_place(world, key, *point);
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (passes(events[i])) continue;
        std::vector<EffectEvent> kept(events.begin(), events.begin() + i);
        for (std::size_t j = i + 1; j < events.size(); ++j) {
            if (passes(events[j])) kept.push_back(events[j]);
        }
        return kept;
    }
    return std::nullopt;
}

std::pair<bool, std::uint32_t> player_phase(const World& world, PlayerKey key) {
    const PlayerRecord* player = player_record(world, key);
    if (!player) return {false, 0};
    auto phase = phase_of(world, player->entity);
    if (!phase) return {false, 0};
    return {phase->owned, phase->owner};
}

bool is_visitor(const World& world, ScriptId entity) {
    auto entry = player_entry(world, entity);
    if (!entry) return false;
    auto phase = phase_of(world, entity);
    return phase && phase->owned && phase->owner != entry->first;
}

Value place_owner(const World& world, const Value* value) {
    const schema::EntityRef* ref = value ? value->as_entity() : nullptr;
    if (!ref || !ref->id || !player_entry(world, *ref->id)) return Value::entity(std::nullopt);
    auto phase = phase_of(world, *ref->id);
    if (!phase || !phase->owned) return Value::entity(std::nullopt);
    const PlayerRecord* owner = player_record(world, phase->owner);
    return Value::entity(owner ? std::optional(owner->entity) : std::nullopt);
}

namespace {

// The payload with the place owner of its first value appended, in a game with places.
ValueList with_place_owner(const World& world, ValueList payload) {
    if (world.uses_places)
        payload.push_back(place_owner(world, payload.empty() ? nullptr : &payload[0]));
    return payload;
}

}  // namespace

void emit_place_event(World& world, EventHandle handle, ValueList payload) {
    emit_block_event(world, handle, with_place_owner(world, std::move(payload)));
}

const Bases* world_bases(const World& world) { return world.store.resource<Bases>(); }

void set_world_bases(World& world, std::optional<Bases> bases) {
    if (bases) {
        world.store.insert_resource(std::move(*bases));
    } else {
        world.store.take_resource<Bases>();
    }
}

std::optional<Base> base_at_point(const World& world, schema::Vec3 point) {
    const Bases* bases = world_bases(world);
    if (!bases) return std::nullopt;
    for (const Base& base : bases->bases) {
        if (in_box(base, point)) return base;
    }
    return std::nullopt;
}

std::optional<Base> base_by_owner(const World& world, PlayerKey key) {
    const Bases* bases = world_bases(world);
    if (!bases) return std::nullopt;
    for (const Base& base : bases->bases) {
        if (base.owner == key) return base;
    }
    return std::nullopt;
}

std::vector<ScriptId> all_entity_ids(const World& world) {
    std::vector<ScriptId> ids;
    ids.reserve(world.script_ids.size());
    for (const auto& [id, entity] : world.script_ids) ids.push_back(id);
    return ids;
}

}  // namespace morva::world
