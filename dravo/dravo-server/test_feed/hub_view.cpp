/*
 * Copies the room's world into plain values for test tools and sends them, with the lines the room
 * prints, through the room's test hub. Attaching the hub replays the lines already in the feed's
 * ring, then hooks the feed so that later lines go out as they come. From then on a call to send
 * the view builds a fresh one from a world snapshot, on the ticks the feed's interval picks.
 * Without a hub that call does nothing.
 */
#include "dravo/dravo-server/test_feed/hub_view.h"

#include "dravo/dravo-game/field_view.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-world/replica/snapshot.h"

namespace dravo::server {
namespace {

using morva::world::World;

// Visits the variant the view holds: a vector becomes three numbers, an entity reference just its
// id, and a list is converted item by item through this same function, so nested lists work. Other
// alternatives are assigned unchanged, so the test side's value must accept their types.
testctl::FieldValue plain(const game::FieldView& view) {
    testctl::FieldValue out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, morva::schema::Vec3>) {
                out.value = testctl::Vec3Value{v.x, v.y, v.z};
            } else if constexpr (std::is_same_v<T, morva::schema::EntityRef>) {
                out.value = v.id;
            } else if constexpr (std::is_same_v<T, game::FieldViewList>) {
                testctl::FieldValueList items;
                items.reserve(v.size());
                for (const game::FieldView& item : v) items.push_back(plain(item));
                out.value = std::move(items);
            } else {
                out.value = v;
            }
        },
        view.storage());
    return out;
}

// The value of the field `field` of the kind `kind` in `record`, when both are there.
const morva::schema::Value* field_of(const World& world,
                                     const morva::schema::ComponentRecord& record,
                                     std::string_view kind, std::string_view field) {
    const auto index = morva::world::component_by_name(world.registry, kind);
    if (!index) return nullptr;
    const auto component = record.find(*index);
    if (component == record.end()) return nullptr;
    const auto& fields = world.registry.kinds[*index].fields;
    // Names come from the registry and values from the record, matched by index; the shorter of
    // the two ends the search. The pointer returned points into the record and is valid only while
    // that record lives.
    for (std::size_t i = 0; i < fields.size() && i < component->second.size(); ++i) {
        if (fields[i].name == field) return &component->second[i];
    }
    return nullptr;
}

}  // namespace

testctl::hub::View world_view(const World& world) {
    const morva::world::ReplicaSnapshot snapshot = morva::world::write_snapshot(world);
    testctl::hub::View view;
    view.tick = world.tick;
    view.entities.reserve(snapshot.entities.size());
    for (const auto& [id, record] : snapshot.entities) {
        testctl::EntityView entity;
        entity.net_id = id;
        entity.scene_id = morva::world::entity_name(world, id);
        // An entity without a Player name, or whose name is not a string, keeps the default name.
        if (const auto* name = field_of(world, record, "Player", "name"); name && name->as_str()) {
            entity.name = *name->as_str();
        }
        if (const auto* at = field_of(world, record, "Transform", "position");
            at && at->as_vec3()) {
            entity.x = at->as_vec3()->x;
            entity.y = at->as_vec3()->y;
            entity.z = at->as_vec3()->z;
        }
        for (const auto& [kind_index, values] : record) {
            const auto& kind = world.registry.kinds[kind_index];
            testctl::ComponentView component{kind.name, {}};
            for (std::size_t i = 0; i < kind.fields.size() && i < values.size(); ++i) {
                component.fields.emplace_back(
                    kind.fields[i].name, plain(game::field_view(values[i], kind.fields[i].type)));
            }
            entity.components.push_back(std::move(component));
        }
        view.entities.push_back(std::move(entity));
    }
    return view;
}

void send_hub_view(Room& room) {
    if (!room.test_hub) return;
    // An interval of 0 counts as 1, which also avoids a division by zero. With 30, views go out at
    // ticks 0, 30, 60.
    const std::uint32_t every = std::max<std::uint32_t>(1, room.feed.view_every);
    if (room.host.world.tick % every != 0) return;
    room.test_hub->broadcast(world_view(room.host.world));
}

void attach_test_hub(Room& room, testctl::TestHub hub) {
    // The lines printed while the room was built (its load warnings) reach every tool too.
    for (const std::string& line : room.feed.ring) {
        // Replayed lines carry the tick at attachment, not the one they were printed at.
        hub.broadcast_kept(testctl::hub::ServerEvent{room.host.world.tick, line});
    }
    // The lambda takes its own copy of the hub, so it must be made before the hub is moved into
    // the room below.
    room.feed.hub = [hub](std::uint32_t tick, const std::string& text) {
        hub.broadcast(testctl::hub::ServerEvent{tick, text});
    };
    room.test_hub = std::move(hub);
}

}  // namespace dravo::server
