#pragma once
// The build block's records: its components (`Placed`, `Building`), its `[[placeables]]` rows
// and its events' payloads, each a struct with its one field table, from which the declaration's
// fields or parameters, the defaults, the reads and the writes all come. The member initialisers
// are the defaults. `PlotClaimed`, `PlotReleased` and `PlotOffered` carry the plots block's
// `PlotChanged` (plot_records.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A built piece's `Placed`: the placeable it was built from and the player who owns it.
struct PlacedRecord {
    std::string placeable;
    std::optional<ScriptId> owner;
    bool operator==(const PlacedRecord&) const = default;
    static const FieldTable<PlacedRecord>& table();
};

/// A builder's `Building`, which other players see: the held placeable, its turn and where its
/// ghost stands.
struct BuildingRecord {
    std::string placeable;
    std::int64_t turn = 0;
    schema::Vec3 at{0, 0, 0};
    /// -1 while the ghost is nowhere.
    std::int64_t face = -1;
    bool operator==(const BuildingRecord&) const = default;
    static const FieldTable<BuildingRecord>& table();
};

/// One `[[placeables]]` row as written (the context completes it, see build_context.h).
struct PlaceableRow {
    std::string id;
    std::string name;
    /// The shape's name ("box", "builtin:crate" ...).
    std::string shape = "box";
    schema::Vec3 size{1, 1, 1};
    schema::Rgb color{0.5f, 0.5f, 0.5f};
    std::int64_t price = 0;
    bool consume = false;
    double grid = 1;
    std::int64_t rotate = 90;
    /// The accepted surfaces' indices: 0 ground, 1 placed, 2 wall.
    std::vector<std::uint16_t> on{0, 1};
    /// Component lines ("Dropper value=5 every=2").
    std::vector<std::string> components;
    std::string unlock;
    std::string icon;
    std::string price_currency;
    bool operator==(const PlaceableRow&) const = default;
    static const FieldTable<PlaceableRow>& table();
};

/// `Placed`, `Removed` and `Moved`: a piece and who it was built, removed or moved by.
struct PieceChanged {
    std::optional<ScriptId> player;
    std::optional<ScriptId> entity;
    std::string placeable;
    bool operator==(const PieceChanged&) const = default;
    static const FieldTable<PieceChanged>& table();
};

/// `Refused`: a placing, moving or removal that did not happen, and its reason's name.
struct PieceRefused {
    std::optional<ScriptId> player;
    std::string placeable;
    std::string reason;
    bool operator==(const PieceRefused&) const = default;
    static const FieldTable<PieceRefused>& table();
};

/// `Requested`: a build request left to the game's script (the `auto` setting off).
struct PieceRequested {
    std::optional<ScriptId> player;
    std::string placeable;
    schema::Vec3 position{0, 0, 0};
    std::int64_t turn = 0;
    std::int64_t face = 0;
    bool operator==(const PieceRequested&) const = default;
    static const FieldTable<PieceRequested>& table();
};

/// `Restored`: how many saved pieces came back into the player's plot.
struct PiecesRestored {
    std::optional<ScriptId> player;
    std::int64_t count = 0;
    bool operator==(const PiecesRestored&) const = default;
    static const FieldTable<PiecesRestored>& table();
};

/// `MenuOpened`: the player whose build menu opened.
struct BuildPlayer {
    std::optional<ScriptId> player;
    bool operator==(const BuildPlayer&) const = default;
    static const FieldTable<BuildPlayer>& table();
};

}  // namespace morva::blocks
