#pragma once
// The model records of the stock library file as the decoder reads them: a model with its
// recolourable zones, its nodes (the parts that move on their own) and its named marks.
// Lengths are metres in the model's frame: origin at its box's centre, +X right, +Y up, front
// towards -Z.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-rotation/rotation.h"

namespace dravo::stock3d {

using morva::rotation::Quat;
using morva::rotation::Vec3;

/// One recolourable zone: its name and its own colour, "#rrggbb".
struct ZoneDto {
    std::string name;
    std::string color;
};

/// One part of a model ("body", a wheel, a door) and its pivot (m).
struct NodeDto {
    std::string name;
    Vec3 pivot;
};

/// One named point of a model (m) and its orientation (x, y, z, w).
struct MarkDto {
    std::string name;
    Vec3 at;
    Quat rotation;
};

/// One stock model as the file writes it.
struct ModelDto {
    std::string id;
    std::string name;
    /// "furniture", "vehicles", "buildings", "nature" or "props".
    std::string category;
    std::vector<std::string> tags;
    /// Width, height and length (m).
    Vec3 size;
    /// "box", "cylinder", "pieces" or "none".
    std::string collider;
    Vec3 collider_size;
    /// Piece texts of a "pieces" collider, in whole millimetres.
    std::vector<std::string> pieces;
    bool convex = false;
    std::vector<ZoneDto> zones;
    std::vector<NodeDto> nodes;
    std::vector<MarkDto> marks;
    /// The mesh's file name, byte count and triangle count.
    std::string file;
    std::uint32_t bytes = 0;
    std::uint32_t triangles = 0;
};

}  // namespace dravo::stock3d
