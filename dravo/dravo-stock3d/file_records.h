#pragma once
// The records of the stock library file as the decoder reads them: the whole document (`File`)
// and its materials, clips and first-person carries. Models are in model_records.h. Fields
// are plain values in declaration order (the order of each record's array form).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-stock3d/model_records.h"

namespace dravo::stock3d {

/// One tileable material.
struct MaterialDto {
    std::string id;
    std::string name;
    std::vector<std::string> tags;
    /// Metres of surface one tile of the texture covers.
    float tile_m = 0;
    /// Whether the part's colour multiplies the texture.
    bool tintable = false;
    /// The texture's average colour, "#rrggbb".
    std::string average;
    /// The texture's file name and byte count.
    std::string file;
    std::uint32_t bytes = 0;
};

/// One held-item animation clip: "<hold>_<class>_<action>".
struct ClipDto {
    std::string id;
    /// Length (s).
    float seconds = 0;
    bool loop = false;
    /// Key texts: "part t ease px py pz rx ry rz sx sy sz".
    std::vector<std::string> keys;
};

/// The first-person rest pose of one held-item class.
struct CarryDto {
    /// The item class (the file's `class` key), a held model's `class:` tag value.
    std::string item_class;
    /// Metres from the eye: x right, y up, negative z ahead.
    std::array<float, 3> pos{};
    /// Degrees about x, y and z.
    std::array<float, 3> rot{};
};

/// The whole library document, each list in document order.
struct File {
    std::vector<ModelDto> model;
    std::vector<MaterialDto> material;
    std::vector<ClipDto> clip;
    std::vector<CarryDto> first_person_carries;
};

}  // namespace dravo::stock3d
