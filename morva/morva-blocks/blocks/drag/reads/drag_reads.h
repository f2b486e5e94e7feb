#pragma once
// What a pointer may touch in a game with the drag block: the play-view rules, the reach of a
// player, pick boxes from components (not the physics world, so things without colliders can
// be picked), the nearest `Draggable` or accepting `DropTarget` along a ray, and the server's
// check of a panel slot let go over the world. In a game without the drag block nothing is
// draggable and nothing takes a drop: the picks and the kind reads find nothing, while pick
// boxes, rays and reach, which read the engine's components, work as in any game.

#include <optional>
#include <string>

#include "dravo/dravo-net/messages/client_message.h"
#include "morva/morva-blocks/blocks/drag/drag_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The drag block's context in a world, built once when its blocks are set (the client's and the
/// server's reads of a drop share it).
struct DragContext {
    DragSettings settings;
    world::KindIndex draggable = 0, drop_target = 0, lifted = 0;
    /// The free camera's and the npcs block's kinds; none when the game leaves them out.
    std::optional<world::KindIndex> free_camera, npc;
    world::EventHandle picked_up, over, dropped, cancelled;
};

/// Builds the context of the world's drag block.
DragContext resolve_drag_context(world::ContextResolver& r);

/// The world's drag context; null when the game does not use the block.
inline const DragContext* drag_context(const world::World& world) {
    return world::block_context<DragContext>(world);
}

/// A box to pick: a rotation, a centre and half extents (m).
struct PickBox {
    schema::Quat rotation;
    schema::Vec3 centre;
    schema::Vec3 half;
};

/// The drag block's `play` setting: dragging also in play views.
bool drag_in_play(const world::World& world);

/// The player holds no `FreeCamera` and looks through a play view (third-person, first-person
/// or shoulder camera).
bool drags_in_play_view(const world::World& world, ScriptId player);

/// Whether the entity is within the player's reach: always with a free camera or outside the
/// play views, else within 8 m of its pick box.
bool within_drag_reach(const world::World& world, ScriptId player, ScriptId entity);

/// The entity's pick box: its `Part` box, else a standing figure's (centred for players and,
/// in a game with the npcs block, NPCs); none without `Transform`.
std::optional<PickBox> pick_box(const world::World& world, ScriptId entity);

/// The entry distance (m, 0 from inside, at most 1000) of the ray (unit direction) into the
/// box; none when it misses.
std::optional<float> ray_box_hit(schema::Vec3 origin, schema::Vec3 direction, const PickBox& box);

/// The entity's `Draggable` kind ("" when it is no text); none when it is not draggable.
std::optional<std::string> draggable_kind(const world::World& world, ScriptId entity);

/// Whether the entity's `DropTarget` takes things of the kind.
bool drop_target_accepts(const world::World& world, ScriptId entity, std::string_view kind);

/// The nearest `Draggable` other than the player that the ray hits within the player's reach.
std::optional<ScriptId> pick_draggable(const world::World& world, ScriptId player,
                                       schema::Vec3 origin, schema::Vec3 direction);

/// The nearest `DropTarget` that takes the held thing's kind and that the ray hits within the
/// player's reach (neither the held thing nor the player).
std::optional<ScriptId> pick_drop_target(const world::World& world, ScriptId player, ScriptId held,
                                         schema::Vec3 origin, schema::Vec3 direction);

/// The reply unchanged when it is no world drop; a world drop when the player may drag there
/// (its entity cleared unless the player may reach and see it); none when it is refused.
std::optional<dravo::net::UiReply> check_world_drop(world::World& world, ScriptId player,
                                                    dravo::net::UiReply reply);

}  // namespace morva::blocks
