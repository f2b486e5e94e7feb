#pragma once
// The attach block's `Attached` component read as an attachment: the parent entity, and the
// local rotation and offset in the parent's frame (the offset includes the named mark of the
// parent's stock model).

#include <optional>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// An entity glued to a parent.
struct Attachment {
    ScriptId parent = 0;
    schema::Quat rotation;
    /// Offset in the parent's frame (m).
    schema::Vec3 offset;
};

/// The point of the named mark in the parent's frame (m): the mark of the stock model the
/// parent shows, scaled by the part's size over the model's; none when it has no such mark.
std::optional<schema::Vec3> mark_offset(const world::World& world, ScriptId target,
                                        std::string_view mark);

/// The entity's attachment; none when the game does not use the attach block, without the
/// component, when `to` names no other entity, or when the parent has no `Transform`.
std::optional<Attachment> attached_of(const world::World& world, ScriptId id);
/// The same with the kind of `Attached` found earlier.
std::optional<Attachment> attached_of(const world::World& world, ScriptId id,
                                      world::KindIndex attached);

}  // namespace morva::blocks
