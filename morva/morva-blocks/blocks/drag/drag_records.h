#pragma once
// The drag block's records: its components (`Draggable`, `DropTarget`, `Lifted`) and its
// events' payloads, each a struct with its one field table, from which the declaration's fields
// or parameters, the defaults, the reads and the writes all come. The member initialisers are
// the defaults.

#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `Draggable`: the kind of thing it is, which drop targets accept.
struct DraggableRecord {
    std::string kind;
    bool operator==(const DraggableRecord&) const = default;
    static const FieldTable<DraggableRecord>& table();
};

/// A `DropTarget`: the kinds it takes; empty takes every kind.
struct DropTargetRecord {
    std::vector<std::string> accepts;
    bool operator==(const DropTargetRecord&) const = default;
    static const FieldTable<DropTargetRecord>& table();
};

/// `Lifted`: who holds the thing up and the point it is held at.
struct LiftedRecord {
    std::optional<ScriptId> by;
    schema::Vec3 at;
    bool operator==(const LiftedRecord&) const = default;
    static const FieldTable<LiftedRecord>& table();
};

/// `PickedUp`: a thing a player took hold of, and the pointer's point.
struct DragPicked {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    schema::Vec3 point;
    bool operator==(const DragPicked&) const = default;
    static const FieldTable<DragPicked>& table();
};

/// `Over` and `Dropped`: the drop target under a held thing (none over no target).
struct DragOver {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    std::optional<ScriptId> target;
    schema::Vec3 point;
    bool operator==(const DragOver&) const = default;
    static const FieldTable<DragOver>& table();
};

/// `Cancelled`: a hold that ended without a drop.
struct DragCancelled {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    bool operator==(const DragCancelled&) const = default;
    static const FieldTable<DragCancelled>& table();
};

}  // namespace morva::blocks
