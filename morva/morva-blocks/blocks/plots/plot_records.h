#pragma once
// The plots block's records: its `Plot` component (the build block declares the same one when
// it runs without the plots block) and its events' payload, each a struct with its one field
// table, from which the declaration's fields or parameters, the defaults, the reads and the
// writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A plot's `Plot`: its owner (none while free), its build volume's size (m; a side of 0 takes
/// the part's footprint), its piece limit (0 for the build block's own) and its sign part.
struct PlotRecord {
    std::optional<ScriptId> owner;
    schema::Vec3 size{0, 0, 0};
    std::int64_t limit = 0;
    std::optional<ScriptId> sign;
    bool operator==(const PlotRecord&) const = default;
    static const FieldTable<PlotRecord>& table();
};

/// `Claimed` and `Freed` (and the build block's `PlotClaimed` and `PlotReleased`): the player
/// and the plot.
struct PlotChanged {
    std::optional<ScriptId> player;
    std::optional<ScriptId> plot;
    bool operator==(const PlotChanged&) const = default;
    static const FieldTable<PlotChanged>& table();
};

}  // namespace morva::blocks
