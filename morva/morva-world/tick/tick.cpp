#include "morva/morva-world/tick/tick.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-rotation/vec3_math.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/move.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/spectating.h"
#include "morva/morva-world/queries/body_index.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_components.h"

namespace morva::world {

namespace {

using schema::Quat;
using schema::Vec3;

Value owner_value(const World& world, ScriptId player, bool places) {
    if (!places) return Value::entity(std::nullopt);
    Value who = Value::entity(player);
    return place_owner(world, &who);
}

/// Stage 1: every player's input of this tick, in key order, into `moves` (cleared first).
void take_inputs(World& world, std::vector<std::pair<ScriptId, ControlInput>>& moves) {
    moves.clear();
    moves.reserve(world.players.records.size());
    for (auto& [key, record] : world.players.records) {
        record.previous_input = record.input;
        record.input = next_input(record.inputs);
        moves.emplace_back(record.entity, record.input);
    }
}

/// The room the world step keeps from tick to tick (a world resource), so that a settled tick
/// allocates nothing: the players' moves' scratch and the part bodies of one kind.
struct StepRoom {
    MoveScratch moves;
    std::vector<std::pair<ScriptId, ecs::Entity>> bodies;
};

StepRoom& step_room(World& world) { return world.store.resource_or_insert<StepRoom>(); }

/// Stage 2: every player's move, in ascending id, each seeing the bodies the moves before it
/// left (a kit that fills the movement slot takes the move over inside it). The world's
/// modifiers are collected afresh each tick.
void move_players(World& world, std::vector<std::pair<ScriptId, ControlInput>>& moves) {
    std::sort(moves.begin(), moves.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    MoveScratch& scratch = step_room(world).moves;
    scratch.collected = false;
    for (const auto& [entity, input] : moves) step_player_move(world, entity, input, scratch);
}

/// Stage 4: presses as events.
void queue_presses(World& world) {
    struct Press {
        /// The press event's id (see `ActionEvents`).
        std::uint32_t event;
    };
    struct Pressed {
        ScriptId entity;
        std::vector<Press> presses;
    };
    std::vector<Pressed> pressed;
    for (const auto& [key, record] : world.players.records) {
        Pressed p{record.entity, {}};
        const ControlInput& now = record.input;
        const ControlInput& before = record.previous_input;
        if (now.jump) p.presses.push_back({jump_press});
        if (now.primary && !before.primary) p.presses.push_back({primary_press});
        if (now.interact && !before.interact) p.presses.push_back({interact_press});
        for (std::size_t k = 0; k < record.action_ids.size(); ++k) {
            std::uint32_t bit = 1u << (k % 32);
            if (!record.action_ids[k].empty() && (now.held_actions & bit) &&
                !(before.held_actions & bit)) {
                p.presses.push_back({player_action_event(world, key, k)});
            }
        }
        if (!p.presses.empty()) pressed.push_back(std::move(p));
    }
    const bool places = world.uses_places;
    for (const Pressed& p : pressed) {
        bool spectating = player_mode(world, p.entity) == PlayerMode::Spectating;
        for (const Press& press : p.presses) {
            if (spectating) {
                if (press.event == primary_press || press.event == interact_press) {
                    emit_block_event(world, world.known_events.spectate_step,
                                     {Value::entity(p.entity),
                                      Value::integer(press.event == primary_press ? 1 : -1)});
                }
                continue;
            }
            ValueList payload{Value::entity(p.entity)};
            if (places) payload.push_back(owner_value(world, p.entity, true));
            emit_world_event(world, {action_events, press.event}, std::move(payload));
        }
    }
}

/// Whether the tapped point (m) lies within reach of the entity's part box.
bool entity_within_reach(const World& world, ScriptId id, Vec3 point) {
    auto transform = transform_of(world, id);
    if (!transform) return false;
    Vec3 local = rotation::rotate_vector(rotation::rotation_inverse(transform->rotation),
                                         point - transform->position);
    Vec3 half{};
    auto entity = entity_by_id(world, id);
    if (const Part* part = world.store.get<Part>(*entity)) {
        half = {std::abs(part->size.x) / 2, std::abs(part->size.y) / 2, std::abs(part->size.z) / 2};
    }
    auto outside = [](float v, float h) { return std::max(std::abs(v) - h, 0.0f); };
    Vec3 out{outside(local.x, half.x), outside(local.y, half.y), outside(local.z, half.z)};
    return length(out) <= tap_reach;
}

/// Stage 5: taps within the rate limit, then their events.
void queue_taps(World& world) {
    struct Collected {
        PlayerKey key;
        ScriptId entity;
        TapPress tap;
    };
    std::vector<Collected> taps;
    for (auto& [key, record] : world.players.records) {
        auto tap = read_tap(record.input.press);
        if (!tap) continue;
        auto& times = record.tap_times;
        while (!times.empty() && world.tick - times.front() >= world.tick_hz) times.pop_front();
        if (times.size() >= taps_per_second) continue;
        times.push_back(world.tick);
        taps.push_back({key, record.entity, *tap});
    }
    const bool places = world.uses_places;
    for (const Collected& c : taps) {
        if (player_mode(world, c.entity) == PlayerMode::Spectating) continue;
        Vec3 point{c.tap.point[0] / 1000.0f, c.tap.point[1] / 1000.0f, c.tap.point[2] / 1000.0f};
        bool checked = !reach_unlimited(world, c.entity);
        if (checked) {
            if (auto own = transform_of(world, c.entity);
                own && length(point - own->position) > tap_reach) {
                continue;
            }
        }
        std::optional<ScriptId> tapped;
        if (c.tap.entity && entity_exists(world, *c.tap.entity) &&
            same_phase(world, c.key, *c.tap.entity) &&
            (!checked || entity_within_reach(world, *c.tap.entity, point))) {
            tapped = c.tap.entity;
        }
        Vec3 normal{c.tap.normal[0] / 1000.0f, c.tap.normal[1] / 1000.0f,
                    c.tap.normal[2] / 1000.0f};
        emit_world_event(
            world, input_tap,
            {Value::entity(c.entity), Value::vec3(point), Value::entity(tapped),
             owner_value(world, c.entity, places),
             Value::string(c.tap.button == 0 ? "primary" : "secondary"), Value::vec3(normal)});
    }
}

bool same_pose(Vec3 p, Quat q, Vec3 p2, Quat q2) {
    return p.x == p2.x && p.y == p2.y && p.z == p2.z && q.x == q2.x && q.y == q2.y && q.z == q2.z &&
           q.w == q2.w;
}

Box box_of(const physics::Bounds& b) { return Box{b.min, b.max}; }

/// The entities whose part body is of the kind, in ascending script id, into `found` (cleared
/// first): a walk of the part bodies rather than of every entity.
void part_bodies_of_kind(const World& world, physics::BodyKind kind,
                         std::vector<std::pair<ScriptId, ecs::Entity>>& found) {
    found.clear();
    world.store.for_each<PartBody>([&](ecs::Entity e, const PartBody& part) {
        if (part.kind != static_cast<std::uint8_t>(kind)) return;
        if (auto id = id_of_entity(world, e)) found.emplace_back(*id, e);
    });
    std::sort(found.begin(), found.end());
}

/// Stage 9: boxes of the bodies that moved, and dynamic part poses written back.
void write_back_moved_bodies(World& world) {
    // The last step's boxes give way to this one's, in their room.
    std::vector<Box>& moved = world.moved_boxes;
    moved.clear();
    physics::PhysicsWorld& physics = *world.physics;
    for (const auto& [body, pose] : world.kinematic_poses) {
        if (!same_pose(physics.body_position(body), physics.body_rotation(body), pose.position,
                       pose.rotation)) {
            moved.push_back(box_of(physics.body_bounds(body)));
        }
    }
    std::vector<std::pair<ScriptId, ecs::Entity>>& dynamic = step_room(world).bodies;
    part_bodies_of_kind(world, physics::BodyKind::dynamic, dynamic);
    for (const auto& [id, entity] : dynamic) {
        const PartBody* part = world.store.get<PartBody>(entity);
        Vec3 position = physics.body_position(part->body);
        Quat rotation = physics.body_rotation(part->body);
        const Transform* transform = world.store.get<Transform>(entity);
        if (transform && same_pose(position, rotation, transform->position, transform->rotation) &&
            same_pose(position, rotation, part->position, part->rotation)) {
            continue;
        }
        moved.push_back(box_of(physics.body_bounds(part->body)));
        PartBody updated = *part;
        updated.position = position;
        updated.rotation = rotation;
        world.store.insert(entity, std::move(updated));
        world.store.insert(entity, Transform{position, rotation});
    }
    for (Box& box : world.pending_moved_boxes) moved.push_back(box);
    world.pending_moved_boxes.clear();
}

/// Stage 11: players away for too long leave.
void retire_away_players(World& world) {
    std::vector<PlayerKey> leaving;
    const std::uint32_t limit = away_seconds * world.tick_hz;
    for (auto& [key, record] : world.players.records) {
        if (record.away != 1) continue;
        ++record.away_ticks;
        if (record.away_ticks >= limit) leaving.push_back(key);
    }
    for (PlayerKey key : leaving) leave_player(world, key);
}

/// Stage 13: the tick's events, then those the on_events hooks queue. The queue goes on in the
/// room of the events taken back last, and the hooks are called where the blocks hold them (the
/// block list is never resized once the world is made).
std::vector<BlockEvent> hand_over_events(World& world) {
    std::vector<BlockEvent> events = std::exchange(world.events, std::move(world.spare_events));
    world.spare_events.clear();
    world.events.clear();
    for (const BlockConfig& config : world.blocks) {
        if (config.descriptor.on_events) config.descriptor.on_events(world, events);
    }
    for (BlockEvent& added : world.events) events.push_back(std::move(added));
    world.events.clear();
    return events;
}

}  // namespace

void snapshot_kinematic_poses(World& world) {
    // The kinematic part bodies, in any order: the map orders them by body.
    const auto each_body = [&world](auto&& visit) {
        if (!world.physics) return;
        world.store.for_each<PartBody>([&](ecs::Entity e, const PartBody& part) {
            if (part.kind != static_cast<std::uint8_t>(physics::BodyKind::kinematic)) return;
            if (!id_of_entity(world, e)) return;
            visit(part.body, Pose{world.physics->body_position(part.body),
                                  world.physics->body_rotation(part.body)});
        });
    };
    // A settled world keeps its kinematic bodies from tick to tick: their poses are written
    // where the map holds them. Only when a body came or went is the map built anew.
    std::map<std::uint64_t, Pose>& poses = world.kinematic_poses;
    std::size_t found = 0;
    bool all_held = true;
    each_body([&](std::uint64_t body, const Pose& pose) {
        const auto at = poses.find(body);
        if (at == poses.end()) {
            all_held = false;
            return;
        }
        at->second = pose;
        ++found;
    });
    if (all_held && found == poses.size()) {
        world.body_set.clear();
        return;
    }
    std::map<std::uint64_t, Pose> fresh;
    each_body([&](std::uint64_t body, const Pose& pose) { fresh[body] = pose; });
    set_kinematic_poses(world, std::move(fresh));
}

void drop_events(World& world) {
    for (BlockEvent& event : world.events) keep_spare_list(world, std::move(event.payload));
    world.events.clear();
}

void take_back_events(World& world, std::vector<BlockEvent> events) {
    for (BlockEvent& event : events) keep_spare_list(world, std::move(event.payload));
    events.clear();
    if (events.capacity() > spare_event_room) return;
    if (events.capacity() > world.spare_events.capacity()) world.spare_events = std::move(events);
}

std::vector<BlockEvent> step_world(World& world) {
    take_inputs(world, world.step_moves);
    move_players(world, world.step_moves);
    world.moved_tick = world.tick;
    queue_presses(world);
    queue_taps(world);
    run_block_systems(world, 0);
    snapshot_kinematic_poses(world);
    if (world.physics) {
        world.physics->step_physics(1.0f / static_cast<float>(world.tick_hz));
        write_back_moved_bodies(world);
    } else {
        world.moved_boxes = std::exchange(world.pending_moved_boxes, {});
    }
    run_block_systems(world, 1);
    retire_away_players(world);
    ++world.tick;
    world.spawn_tick = world.tick;
    world.spawns_this_tick = 0;
    return hand_over_events(world);
}

}  // namespace morva::world
