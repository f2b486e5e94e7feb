#include "morva/morva-blocks/blocks/places/live/place_bases.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "morva/morva-blocks/blocks/places/live/place_visits.h"
#include "morva/morva-blocks/blocks/plots/live/plot_ops.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/players/seats.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/scene_copies.h"

namespace morva::blocks {

namespace {

using schema::Vec3;

// The system's room, kept by the world from tick to tick: the owners of the bases and the
// joined players (nothing the system does joins or removes a player).
struct PlacesScratch {
    std::vector<world::PlayerKey> owners;
    std::vector<ScriptId> players;
};

// Columns of the grid of bases, and the room between neighbours and before the first (m).
constexpr std::uint32_t columns = 8;
constexpr float spacing = 64;
// How far a base's box reaches beyond its template (m).
constexpr float margin = 4;

// The value with every entity inside it renamed through `ids`; an entity of the template that
// `ids` lacks becomes none, any other entity stays.
Value renamed(const Value& value, const std::map<ScriptId, ScriptId>& ids,
              const std::map<ScriptId, ScriptId>& template_ids) {
    if (const schema::EntityRef* e = value.as_entity()) {
        if (!e->id || !template_ids.contains(*e->id)) return value;
        auto found = ids.find(*e->id);
        return Value::entity(found == ids.end() ? std::nullopt : std::optional(found->second));
    }
    if (const ValueList* items = value.as_list()) {
        ValueList out;
        out.reserve(items->size());
        for (const Value& item : *items) out.push_back(renamed(item, ids, template_ids));
        return Value::list(std::move(out));
    }
    return value;
}

bool take_template(world::World& world, const PlacesSettings& settings) {
    std::vector<ScriptId> ids;
    for (const ScriptId id : world::ids_in_folder(world, settings.private_folder)) {
        if (!world::is_player(world, id).first) ids.push_back(id);
    }
    auto layout = base_layout(world, settings.private_folder);
    if (!layout) return false;
    const auto spawn_kind = world::kind_of(world, &PlacesContext::spawn_point);
    const auto phase = world::phase_kind(world);
    PlaceTemplate t;
    t.min = layout->box.first;
    t.max = layout->box.second;
    t.origin_x = layout->origin_x;
    t.grid = layout->grid;
    std::optional<Vec3> spawn;
    for (const ScriptId id : ids) {
        if (!spawn && spawn_kind && world::has_component(world, id, *spawn_kind)) {
            if (auto at = world::transform_of(world, id)) spawn = at->position;
        }
        TemplateEntity entity;
        entity.id = id;
        entity.name = world::entity_name(world, id);
        for (std::size_t k = 0; k < world.registry.kinds.size(); ++k) {
            const auto kind = static_cast<world::KindIndex>(k);
            if (kind == spawn_kind || kind == phase) continue;
            if (auto values = world::get_component(world, id, kind)) {
                entity.components.emplace_back(kind, std::move(*values));
            }
        }
        t.entities.push_back(std::move(entity));
    }
    for (const ScriptId id : ids) (void)world::destroy_entity_at(world, id);
    t.spawn = spawn.value_or(Vec3{(t.min.x + t.max.x) / 2, t.max.y + 1, (t.min.z + t.max.z) / 2});
    if (phase) {
        for (const ScriptId id : world::all_entity_ids(world)) {
            if (world::is_player(world, id).first || !world::transform_of(world, id) ||
                world::has_component(world, id, *phase)) {
                continue;
            }
            world::set_component(world, id, *phase, world::phase_values("", 0, 0));
        }
    }
    world.store.insert_resource(std::move(t));
    world::set_world_bases(world, world::Bases{settings.private_folder, {}});
    return true;
}

std::optional<std::uint32_t> free_slot(const world::World& world) {
    const world::Bases* bases = world::world_bases(world);
    for (std::uint32_t slot = 0; slot < base_slots; ++slot) {
        const bool used = bases && std::any_of(bases->bases.begin(), bases->bases.end(),
                                               [&](const world::Base& b) { return b.slot == slot; });
        if (!used) return slot;
    }
    return std::nullopt;
}

void drop_base(world::World& world, world::PlayerKey owner) {
    const world::Bases* bases = world::world_bases(world);
    if (!bases) return;
    world::Bases next = *bases;
    std::erase_if(next.bases, [&](const world::Base& b) { return b.owner == owner; });
    world::set_world_bases(world, std::move(next));
}

// Without a base a player who stands nowhere is put into the lobby.
void lobby_when_placeless(world::World& world, ScriptId player) {
    if (!world::phase_of(world, player)) send_to_lobby(world, player);
}

// Copies the template into the slot; the copies by template id, or none when a spawn failed
// (every copy made is destroyed again).
std::optional<std::map<ScriptId, ScriptId>> copy_template(world::World& world, const PlaceTemplate& t,
                                                          const std::string& map, world::PlayerKey owner,
                                                          std::uint32_t slot, Vec3 offset) {
    const PlacesContext* c = places_context(world);
    std::optional<world::KindIndex> transform;
    std::optional<std::size_t> position;
    if (c) {
        transform = c->transform;
        position = c->transform_position;
    }
    const auto phase = world::phase_kind(world);
    std::map<ScriptId, ScriptId> template_ids, copies;
    for (const TemplateEntity& e : t.entities) template_ids.emplace(e.id, e.id);
    for (const TemplateEntity& e : t.entities) {
        std::vector<world::ComponentValues> components;
        for (const auto& [kind, values] : e.components) {
            ValueList cloned;
            for (const Value& v : values) cloned.push_back(renamed(v, {}, template_ids));
            if (kind == transform && position && *position < cloned.size()) {
                Value& at = cloned[*position];
                if (const Vec3* p = at.as_vec3()) {
                    at = Value::vec3(p->x + offset.x, p->y + offset.y, p->z + offset.z);
                }
            }
            components.emplace_back(kind, std::move(cloned));
        }
        components.emplace_back(*phase, world::phase_values(map, owner, slot));
        auto spawned = world::spawn_entity(world, std::move(components));
        if (!spawned) {
            for (const auto& [from, copy] : copies) (void)world::destroy_entity_at(world, copy);
            return std::nullopt;
        }
        if (e.name) world::scene::record_copy_name(world, *spawned, *e.name + "#" + std::to_string(slot));
        copies.emplace(e.id, *spawned);
    }
    // References between the folder's entities point between this base's copies.
    for (const TemplateEntity& e : t.entities) {
        const ScriptId copy = copies.at(e.id);
        for (const auto& [kind, values] : e.components) {
            if (kind == transform) continue;
            ValueList linked;
            for (const Value& v : values) linked.push_back(renamed(v, copies, template_ids));
            if (!value_lists_equal(linked, values)) world::set_component_at(world, copy, kind, std::move(linked));
        }
    }
    return copies;
}

void make_base(world::World& world, ScriptId player, world::PlayerKey owner,
               const PlacesSettings& settings) {
    const PlaceTemplate* t = place_template(world);
    auto slot = t ? free_slot(world) : std::nullopt;
    if (!slot) {
        lobby_when_placeless(world, player);
        return;
    }
    const Vec3 offset = base_offset(world, *slot);
    world::Bases bases = *world::world_bases(world);
    const std::string map = bases.map;
    bases.bases.push_back({owner, *slot,
                           {t->min.x + offset.x - margin, t->min.y + offset.y - margin, t->min.z + offset.z - margin},
                           {t->max.x + offset.x + margin, t->max.y + offset.y + margin, t->max.z + offset.z + margin}});
    world::set_world_bases(world, std::move(bases));
    if (world::kind_of(world, &PlacesContext::transform) && world::phase_kind(world)) {
        // The template is a resource of its own: spawning the copies leaves it where it is.
        auto copies = copy_template(world, *t, map, owner, *slot, offset);
        if (!copies) {
            drop_base(world, owner);
            lobby_when_placeless(world, player);
            return;
        }
        if (world::kind_of(world, &PlacesContext::plot)) {
            for (const TemplateEntity& e : t->entities) {
                const ScriptId copy = copies->at(e.id);
                if (!is_plot(world, copy)) continue;
                release_plot(world, player);
                claim_plot(world, player, copy);
                break;
            }
        }
    }
    if (settings.start_lobby()) {
        send_to_lobby(world, player);
    } else if (auto spawn = base_spawn_point(world, *slot)) {
        enter_base(world, player, owner, *slot, *spawn);
    }
}

// A friend join: into the base the friend stands in, or the lobby when the friend is there.
void join_friend(world::World& world, ScriptId player, std::uint64_t account) {
    auto friend_entity = world::player_by_account(world, account);
    if (!friend_entity) return;
    auto phase = world::phase_of(world, *friend_entity);
    std::optional<ScriptId> owner;
    if (phase && phase->owned) owner = world::player_character_id(world, phase->owner);
    if (owner) {
        (void)try_visit(world, player, *owner);
    } else {
        send_to_lobby(world, player);
    }
}

}  // namespace

const PlaceTemplate* place_template(const world::World& world) {
    return world.store.resource<PlaceTemplate>();
}

Vec3 base_offset(const world::World& world, std::uint32_t slot) {
    const PlaceTemplate* t = place_template(world);
    if (!t) return {0, 0, 0};
    const Vec3 size{t->max.x - t->min.x, t->max.y - t->min.y, t->max.z - t->min.z};
    const auto column = static_cast<float>(slot % columns), row = static_cast<float>(slot / columns);
    Vec3 offset{spacing + t->origin_x - t->min.x + column * (size.x + spacing), 0, 0};
    if (world::world_view(world) == dravo::package::ViewKind::two_d_side) {
        offset.y = row * (size.y + spacing);
    } else {
        offset.z = row * (size.z + spacing);
    }
    if (t->grid > 0) {
        auto up = [&](float v) { return std::ceil(v / t->grid) * t->grid; };
        offset = {up(offset.x), up(offset.y), up(offset.z)};
    }
    return offset;
}

std::optional<Vec3> base_spawn_point(const world::World& world, std::uint32_t slot) {
    const PlaceTemplate* t = place_template(world);
    if (!t) return std::nullopt;
    const Vec3 offset = base_offset(world, slot);
    return Vec3{t->spawn.x + offset.x, t->spawn.y + offset.y, t->spawn.z + offset.z};
}

void places_system(world::World& world) {
    if (world.mirror) return;
    const PlacesSettings& settings = places_settings(world);
    if (!place_template(world) && !take_template(world, settings)) return;
    PlacesScratch& scratch = world.store.resource_or_insert<PlacesScratch>();
    // Visitors of disconnected owners go home; the others' locks hold. The owners are taken
    // first, as sending a visitor home can change the bases.
    scratch.owners.clear();
    for (const world::Base& base : world::world_bases(world)->bases)
        scratch.owners.push_back(base.owner);
    for (const world::PlayerKey owner : scratch.owners) {
        const world::PlayerRecord* record = world::player_record(world, owner);
        if (record && record->away != 0) {
            for (const ScriptId visitor : visitors_of(world, owner)) {
                end_visit(world, visitor, "owner_left");
                go_home(world, visitor);
            }
        } else {
            enforce_lock(world, owner);
        }
    }
    world::joined_player_ids_into(world, scratch.players);
    for (const ScriptId player : scratch.players) {
        const auto [joined, key] = world::is_player(world, player);
        const world::PlayerRecord* record = world::player_record(world, key);
        if (!joined || !record || record->away != 0 || world::base_by_owner(world, key)) continue;
        make_base(world, player, key, settings);
    }
    for (const ScriptId player : scratch.players) {
        const auto key = world::is_player(world, player).second;
        if (!world::base_by_owner(world, key)) continue;
        if (auto account = world::take_join_target(world, player)) join_friend(world, player, *account);
    }
}

}  // namespace morva::blocks
