#include "morva/morva-blocks/blocks/places/live/place_visits.h"

#include <array>
#include <map>

#include "morva/morva-blocks/blocks/places/live/place_bases.h"
#include "morva/morva-blocks/blocks/places/places_records.h"
#include "morva/morva-blocks/runtime/building/places_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/seats.h"

namespace morva::blocks {

namespace {

constexpr std::array<std::string_view, 5> refusal_texts = {"self", "not_friend", "no_base", "full",
                                                           "locked"};
static_assert(static_cast<std::size_t>(VisitRefusal::locked) + 1 == refusal_texts.size());

// The owners' locks other than friends, by join number.
struct Locks {
    std::map<world::PlayerKey, LockMode> modes;
};

bool share_party(const world::World& world, ScriptId a, ScriptId b) {
    auto first = world::player_entry(world, a);
    auto second = world::player_entry(world, b);
    return first && second && first->second->party && second->second->party &&
           *first->second->party == *second->second->party;
}

bool disconnected(const world::World& world, world::PlayerKey key) {
    const world::PlayerRecord* record = world::player_record(world, key);
    return record && record->away != 0;
}

void call_spawning(world::World& world,
                   std::optional<world::BlockFunctionHandle> PlacesContext::*function,
                   ValueList args) {
    (void)world::call_function(world, function, args);
}

}  // namespace

std::string_view visit_refusal_text(VisitRefusal refusal) {
    return refusal_texts[static_cast<std::size_t>(refusal)];
}

LockMode lock_mode_of(const world::World& world, world::PlayerKey owner) {
    const Locks* locks = world.store.resource<Locks>();
    if (!locks) return LockMode::friends;
    auto found = locks->modes.find(owner);
    return found == locks->modes.end() ? LockMode::friends : found->second;
}

void set_lock_mode(world::World& world, world::PlayerKey owner, LockMode mode) {
    Locks& locks = world.store.resource_or_insert<Locks>();
    if (mode == LockMode::friends) {
        locks.modes.erase(owner);
    } else {
        locks.modes.insert_or_assign(owner, mode);
    }
    enforce_lock(world, owner);
}

bool admits(const world::World& world, LockMode mode, ScriptId visitor, ScriptId owner) {
    switch (mode) {
        case LockMode::nobody:
            return false;
        case LockMode::party:
            return share_party(world, visitor, owner);
        case LockMode::friends:
            return world::are_friends(world, visitor, owner) || share_party(world, visitor, owner);
    }
    return false;
}

void enforce_lock(world::World& world, world::PlayerKey owner) {
    auto owner_entity = world::player_character_id(world, owner);
    if (!owner_entity) return;
    const LockMode mode = lock_mode_of(world, owner);
    for (const ScriptId visitor : visitors_of(world, owner)) {
        if (admits(world, mode, visitor, *owner_entity)) continue;
        end_visit(world, visitor, "locked");
        go_home(world, visitor);
    }
}

void enter_base(world::World& world, ScriptId player, world::PlayerKey owner, std::uint32_t slot,
                schema::Vec3 point) {
    const world::Bases* bases = world::world_bases(world);
    world::set_phase(world, player, bases ? bases->map : std::string(), owner, slot);
    world::set_character_at(world, player, point);
    call_spawning(world, &PlacesContext::set_spawn, {Value::entity(player), Value::vec3(point)});
}

void send_to_lobby(world::World& world, ScriptId player) {
    world::set_phase(world, player, "", std::nullopt, 0);
    call_spawning(world, &PlacesContext::clear_spawn, {Value::entity(player)});
    call_spawning(world, &PlacesContext::respawn, {Value::entity(player)});
}

void go_home(world::World& world, ScriptId player) {
    const world::PlayerKey key = world::is_player(world, player).second;
    if (auto base = world::base_by_owner(world, key)) {
        if (auto spawn = base_spawn_point(world, base->slot)) enter_base(world, player, key, base->slot, *spawn);
        return;
    }
    send_to_lobby(world, player);
}

void end_visit(world::World& world, ScriptId player, std::string_view why) {
    if (!world::is_visitor(world, player)) return;
    auto phase = world::phase_of(world, player);
    auto owner = phase ? world::player_character_id(world, phase->owner) : std::nullopt;
    if (!owner) return;
    world::emit_event(world, &PlacesContext::leave, PlaceLeave{player, *owner, std::string(why)});
}

std::vector<ScriptId> visitors_of(const world::World& world, world::PlayerKey owner) {
    std::vector<ScriptId> out;
    for (const ScriptId player : world::joined_player_ids(world)) {
        if (world::is_player(world, player).second == owner) continue;
        auto phase = world::phase_of(world, player);
        if (phase && phase->owned && phase->owner == owner) out.push_back(player);
    }
    return out;
}

std::optional<VisitRefusal> try_visit(world::World& world, ScriptId visitor, ScriptId owner) {
    if (visitor == owner) return VisitRefusal::self;
    const bool visitor_joined = world::is_player(world, visitor).first;
    const auto [owner_joined, owner_key] = world::is_player(world, owner);
    if (!visitor_joined || !owner_joined) return VisitRefusal::no_base;
    auto base = world::base_by_owner(world, owner_key);
    if (!base || disconnected(world, owner_key)) return VisitRefusal::no_base;
    const LockMode mode = lock_mode_of(world, owner_key);
    if (!admits(world, mode, visitor, owner)) {
        return mode == LockMode::friends ? VisitRefusal::not_friend : VisitRefusal::locked;
    }
    const std::vector<ScriptId> visitors = visitors_of(world, owner_key);
    if (std::find(visitors.begin(), visitors.end(), visitor) != visitors.end()) return std::nullopt;
    if (static_cast<std::int64_t>(visitors.size()) >= places_settings(world).max_visitors) {
        return VisitRefusal::full;
    }
    auto spawn = base_spawn_point(world, base->slot);
    if (!spawn) return VisitRefusal::no_base;
    end_visit(world, visitor, "visit");
    enter_base(world, visitor, owner_key, base->slot, *spawn);
    world::emit_event(world, &PlacesContext::visit, PlaceVisit{visitor, owner});
    return std::nullopt;
}

void places_on_player_left(world::World& world, ScriptId player) {
    const auto [joined, key] = world::is_player(world, player);
    if (!joined) return;
    end_visit(world, player, "quit");
    for (const ScriptId visitor : visitors_of(world, key)) {
        end_visit(world, visitor, "owner_left");
        go_home(world, visitor);
    }
    if (const world::Bases* bases = world::world_bases(world)) {
        world::Bases next = *bases;
        std::erase_if(next.bases, [&](const world::Base& b) { return b.owner == key; });
        world::set_world_bases(world, std::move(next));
    }
    if (Locks* locks = world.store.resource_mut<Locks>()) locks->modes.erase(key);
}

}  // namespace morva::blocks
