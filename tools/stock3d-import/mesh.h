#pragma once
// The meshes of the stock models, in our own .p3m form: "P3M1", the vertex count, the
// triangle count and the zone count (u32 little-endian each), the vertices (three f32 each,
// metres), then the triangles (three u32 vertex indices and a u8 zone each).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stock3d_import {

using Point = std::array<float, 3>;

/// A triangle mesh; each triangle paints one zone.
struct Mesh {
    std::vector<Point> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::uint8_t> zones;
};

/// Adds a box of `centre` and `half` extents (12 triangles).
void add_box(Mesh& mesh, Point centre, Point half, std::uint8_t zone);

/// Adds the convex hull of `points` (each flat face fanned from its first corner); nothing
/// when the points span no volume.
void add_hull(Mesh& mesh, const std::vector<Point>& points, std::uint8_t zone);

/// Adds an upright cylinder filling a box of `size` about the origin (16 sides).
void add_cylinder(Mesh& mesh, Point size, std::uint8_t zone);

/// The mesh's .p3m bytes.
std::string p3m_bytes(const Mesh& mesh, std::uint32_t zone_count);

}  // namespace stock3d_import
