/*
 * Builds triangle meshes from boxes, convex hulls and cylinders and writes them as P3M1 bytes.
 * Each add function appends to the mesh it is given, so several pieces can share one mesh; indices
 * therefore count from the vertices already there. Every triangle pushed gets one entry in
 * mesh.zones at the same position, and p3m_bytes relies on that pairing.
 */
#include "tools/stock3d-import/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace stock3d_import {

namespace {

using Dvec = std::array<double, 3>;

Dvec sub(Dvec a, Dvec b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Dvec cross(Dvec a, Dvec b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(Dvec a, Dvec b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The hull tests compare against 1e-7 and 1e-9, finer than float arithmetic can resolve, so points
// are widened to double first.
Dvec wide(Point p) { return {p[0], p[1], p[2]}; }

// Least significant byte first whatever the host's byte order: 0x01020304 is written as 04 03 02
// 01.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_f32(std::string& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put_u32(out, bits);
}

std::uint32_t add_vertex(Mesh& mesh, Point p) {
    mesh.vertices.push_back(p);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

}  // namespace

// `c` is the centre and `h` the half extents. The bits of a corner's number choose its signs: 1
// for x, 2 for y, 4 for z, so corner 5 lies at +x, -y, +z.
void add_box(Mesh& mesh, Point c, Point h, std::uint8_t zone) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i < 8; ++i) {
        add_vertex(mesh, {c[0] + (i & 1 ? h[0] : -h[0]), c[1] + (i & 2 ? h[1] : -h[1]),
                          c[2] + (i & 4 ? h[2] : -h[2])});
    }
    // Two triangles per face, wound outwards.
    constexpr std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                           {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        mesh.triangles.push_back({base + f[0], base + f[1], base + f[2]});
        mesh.triangles.push_back({base + f[0], base + f[2], base + f[3]});
        mesh.zones.push_back(zone);
        mesh.zones.push_back(zone);
    }
}

// Finds the hull by trying the plane through every three points and keeping those with all points
// on one side. The work grows with the fourth power of the point count, which suits small pieces
// only. The 8 corners of a cube give 56 triples but 6 planes, then 24 vertices and 12 triangles,
// as faces do not share corners.
void add_hull(Mesh& mesh, const std::vector<Point>& points, std::uint8_t zone) {
    const std::size_t n = points.size();
    constexpr double eps = 1e-9;
    struct Plane {
        Dvec normal;
        double offset;
    };
    std::vector<Plane> planes;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            for (std::size_t k = j + 1; k < n; ++k) {
                Dvec normal = cross(sub(wide(points[j]), wide(points[i])),
                                    sub(wide(points[k]), wide(points[i])));
                const double length = std::sqrt(dot(normal, normal));
                // Three points in a line, or a repeated point, span no plane and would divide by
                // zero below.
                if (length < eps) continue;
                normal = {normal[0] / length, normal[1] / length, normal[2] / length};
                double offset = dot(normal, wide(points[i]));
                bool above = false, below = false;
                for (const Point& p : points) {
                    const double d = dot(normal, wide(p)) - offset;
                    above = above || d > 1e-7;
                    below = below || d < -1e-7;
                }
                if (above && below) continue;
                // All points must lie below the plane for its normal to face outwards; negating
                // normal and offset together keeps the same plane.
                if (above) {
                    normal = {-normal[0], -normal[1], -normal[2]};
                    offset = -offset;
                }
                // A face with four corners is found by four triples; without this test it would be
                // drawn four times.
                const bool known = std::any_of(planes.begin(), planes.end(), [&](const Plane& q) {
                    return dot(q.normal, normal) > 1 - 1e-9 && std::fabs(q.offset - offset) < 1e-7;
                });
                if (!known) planes.push_back({normal, offset});
            }
        }
    }
    // A closed solid has at least four faces. Flat input gives at most two planes, one for each
    // direction of the normal, and leaves the mesh unchanged.
    if (planes.size() < 4) return;
    for (const Plane& plane : planes) {
        std::vector<std::size_t> on;
        for (std::size_t i = 0; i < n; ++i) {
            if (std::fabs(dot(plane.normal, wide(points[i])) - plane.offset) <= 1e-7) {
                const bool duplicate = std::any_of(
                    on.begin(), on.end(), [&](std::size_t m) { return points[m] == points[i]; });
                if (!duplicate) on.push_back(i);
            }
        }
        if (on.size() < 3) continue;
        Dvec centre{0, 0, 0};
        for (std::size_t i : on) {
            for (int a = 0; a < 3; ++a) centre[a] += points[i][a];
        }
        for (double& c : centre) c /= static_cast<double>(on.size());
        // Corners in turn about the face's normal.
        Dvec u = sub(wide(points[on[0]]), centre);
        // Square to u within the face and of the same length, as the normal has length 1, so atan2
        // below gives true angles, rising anticlockwise seen from outside.
        const Dvec v = cross(plane.normal, u);
        std::sort(on.begin(), on.end(), [&](std::size_t a, std::size_t b) {
            const Dvec pa = sub(wide(points[a]), centre), pb = sub(wide(points[b]), centre);
            return std::atan2(dot(pa, v), dot(pa, u)) < std::atan2(dot(pb, v), dot(pb, u));
        });
        std::vector<std::uint32_t> ids;
        for (std::size_t i : on) ids.push_back(add_vertex(mesh, points[i]));
        // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3).
        for (std::size_t t = 1; t + 1 < ids.size(); ++t) {
            mesh.triangles.push_back({ids[0], ids[t], ids[t + 1]});
            mesh.zones.push_back(zone);
        }
    }
}

// `size` holds full extents, centred on the origin; unequal x and z give an ellipse. The result is
// 34 vertices (two cap centres and 16 rim pairs) and 64 triangles.
void add_cylinder(Mesh& mesh, Point size, std::uint8_t zone) {
    constexpr int sides = 16;
    const float rx = size[0] / 2, rz = size[2] / 2, hy = size[1] / 2;
    const std::uint32_t top = add_vertex(mesh, {0, hy, 0});
    const std::uint32_t bottom = add_vertex(mesh, {0, -hy, 0});
    const auto ring = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * std::numbers::pi * i / sides;
        const float x = static_cast<float>(std::cos(a)) * rx;
        const float z = static_cast<float>(std::sin(a)) * rz;
        add_vertex(mesh, {x, hy, z});
        add_vertex(mesh, {x, -hy, z});
    }
    for (std::uint32_t i = 0; i < sides; ++i) {
        // Rim vertices lie in pairs, top then bottom, so a + 1 is below a. The remainder joins
        // side 15 back to pair 0.
        const std::uint32_t a = ring + 2 * i, b = ring + 2 * ((i + 1) % sides);
        mesh.triangles.push_back({top, b, a});
        mesh.triangles.push_back({bottom, a + 1, b + 1});
        mesh.triangles.push_back({a, b, b + 1});
        mesh.triangles.push_back({a, b + 1, a + 1});
        for (int k = 0; k < 4; ++k) mesh.zones.push_back(zone);
    }
}

// The layout is a 16-byte head, 12 bytes a vertex and 13 a triangle (three indices and a zone
// byte), without padding: one box takes 16 + 96 + 156 = 268 bytes.
std::string p3m_bytes(const Mesh& mesh, std::uint32_t zone_count) {
    std::string out = "P3M1";
    put_u32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
    put_u32(out, static_cast<std::uint32_t>(mesh.triangles.size()));
    put_u32(out, zone_count);
    for (const Point& p : mesh.vertices) {
        for (float f : p) put_f32(out, f);
    }
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        for (std::uint32_t v : mesh.triangles[t]) put_u32(out, v);
        out += static_cast<char>(mesh.zones[t]);
    }
    return out;
}

}  // namespace stock3d_import
