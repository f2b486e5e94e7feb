#pragma once
// The stock3d block's records: its components (`Model`, `Material`, `Holding`), each a struct
// with its one field table, from which the declaration's fields, the defaults, the reads and the
// writes all come. The member initialisers are the defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A part's `Model`: the stock model it shows and its paint-zone colours (at most 4).
struct ModelRecord {
    std::string name;
    std::vector<schema::Rgb> zones;
    bool operator==(const ModelRecord&) const = default;
    static const FieldTable<ModelRecord>& table();
};

/// A part's `Material`: the stock material covering it and its tiling.
struct MaterialRecord {
    std::string name;
    double tile = 0;
    bool operator==(const MaterialRecord&) const = default;
    static const FieldTable<MaterialRecord>& table();
};

/// The variants of `Holding`'s `act`: the motion the held model plays.
enum class HeldAct : std::uint8_t { none = 0, equip = 1, attack = 2, reload = 3 };

/// A figure's `Holding`: the stock model in its hand (empty for none), its motion, when the
/// motion began (world s) and how long it lasts (s), the attacks so far and whether it aims.
struct HoldingRecord {
    std::string model;
    /// A `HeldAct` variant.
    std::uint8_t act = 0;
    double at = 0;
    float span = 0;
    std::uint32_t n = 0;
    bool aim = false;
    bool operator==(const HoldingRecord&) const = default;
    static const FieldTable<HoldingRecord>& table();
};

}  // namespace morva::blocks
