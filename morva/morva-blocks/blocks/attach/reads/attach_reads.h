#pragma once
// The attach block's `Attached` component read as an attachment: the parent entity, and the
// local rotation and offset in the parent's frame (the offset includes the named mark of the
// stock model the parent shows: a figure's, standing on its feet, or a part's, stretched to the
// part).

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

/// The point of the named mark on the stock model a figure shows, in the figure's frame (m):
/// an NPC whose kind is drawn as a stock model stands that model on its feet, so the mark is
/// raised by the model's height offset (half the model's height less the feet's depth below the
/// figure's position). None for an entity that is no NPC, a kind without a model the library
/// has, or a model without the mark.
std::optional<schema::Vec3> figure_mark(const world::World& world, ScriptId figure,
                                        std::string_view mark);

/// The point of the named mark in the parent's frame (m): the figure's mark (`figure_mark`)
/// when the parent is a figure showing a model with it; else the mark of the stock model the
/// parent part shows, scaled by the part's size over the model's; none when neither has it.
std::optional<schema::Vec3> mark_offset(const world::World& world, ScriptId target,
                                        std::string_view mark);

/// The entity's attachment; none when the game does not use the attach block, without the
/// component, when `to` names no other entity, or when the parent has no `Transform`.
std::optional<Attachment> attached_of(const world::World& world, ScriptId id);
/// The same with the kind of `Attached` found earlier.
std::optional<Attachment> attached_of(const world::World& world, ScriptId id,
                                      world::KindIndex attached);

}  // namespace morva::blocks
