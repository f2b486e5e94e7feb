#pragma once
// The puzzles block's `[blocks.puzzles]` settings: the struct and its one table.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct PuzzlesSettings {
    /// The most nodes a scene may hold.
    std::int64_t max_nodes = 512;
    /// A round's start resets every puzzle.
    bool reset_on_round = true;
    /// Presses work their inputs (else they are only reported).
    bool automatic = true;
    /// Inputs flash their colour as they change.
    bool feedback = true;
    /// The block's panel is shown.
    bool ui = true;
    bool operator==(const PuzzlesSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<PuzzlesSettings>& puzzles_settings_table();

}  // namespace morva::blocks
