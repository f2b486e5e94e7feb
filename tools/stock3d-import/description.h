#pragma once
// The description files of the stock library, as stock3d-import reads them. Lengths of
// families, shapes and marks are millimetres, or thousandths of a model's size where a field
// says so; explicit models are given as the library writes them (metres).
//
// Every *.toml file of the content folder may hold any of these arrays of tables: `theme`,
// `shape`, `family`, `model`, `material`, `carry`, `action` and `clip`.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace stock3d_import {

/// One theme set: its tag value, the word its models' ids begin with, the word their names
/// begin with, and how far its colours turn from a family's (degrees of hue).
struct Theme {
    std::string name;
    std::string word;
    std::string label;
    float hue = 0;
};

/// A shape template: solid pieces in thousandths of the model's size about its centre
/// ("b cx cy cz hx hy hz", "h x y z ..."), which make both the mesh and a "pieces" collider.
/// A cylinder shape is drawn as a 16-sided upright cylinder instead.
struct Shape {
    std::string name;
    bool cylinder = false;
    std::vector<std::string> pieces;
};

/// A zone, node or mark of a family: "name #rrggbb" / "name x y z" with x, y, z in
/// thousandths of the model's size.
using Line = std::string;

/// A family of models: one everyday object made in several themes and styles.
struct Family {
    std::string object;
    std::string label;
    std::string category;
    std::string collider;
    std::string shape;
    /// Millimetres.
    std::array<float, 3> size{};
    /// Thousandths of the size (box and cylinder colliders).
    std::array<float, 3> collider_scale{1000, 1000, 1000};
    std::vector<Line> zones;
    std::vector<Line> nodes;
    std::vector<Line> marks;
    std::vector<std::string> tags;
    /// One entry per theme: "theme", "theme+second" (models of two themes) or "-" (no theme),
    /// then "*n" for n models in it (1 when absent): the first named "<word>_<object>", the
    /// others "<word>_<style>_<object>" with the styles in order.
    std::vector<std::string> themes;
    std::vector<std::string> styles;
    /// Whether each theme's first model is its core model ("core:<object>"); the next
    /// `variants` models of a theme then carry "variant:<core id>".
    bool core = false;
    std::uint32_t variants = 0;
    bool convex = false;
};

/// A model given whole, in metres, as the library writes it; its mesh is drawn from `shape`.
struct ExplicitModel {
    std::string id;
    std::string name;
    std::string category;
    std::vector<std::string> tags;
    std::array<float, 3> size{};
    std::string collider;
    std::array<float, 3> collider_size{};
    std::vector<std::string> pieces;
    bool convex = false;
    std::vector<Line> zones;
    /// "name x y z", metres.
    std::vector<Line> nodes;
    std::vector<Line> marks;
    std::string shape;
};

/// A material and the pattern of its texture.
struct Material {
    std::string id;
    std::string name;
    std::vector<std::string> tags;
    float tile_m = 1;
    bool tintable = false;
    std::string average;
    std::string pattern;
};

/// A first-person carry.
struct Carry {
    std::string item_class;
    std::array<float, 3> pos{};
    std::array<float, 3> rot{};
};

/// How one action of held-item clips moves: its length, whether it loops, how many key times
/// it has, the eases of its keys by time (the first at t 0), and the turn of each part at
/// the action's peak ("part px py pz rx ry rz", metres and degrees).
struct Action {
    std::string name;
    float seconds = 1;
    bool loop = false;
    std::uint32_t times = 3;
    std::vector<std::string> eases;
    std::vector<Line> peaks;
};

/// One clip: its id, its action, and whether it moves all seven parts or the upper four.
struct Clip {
    std::string id;
    std::string action;
    bool whole_body = false;
};

/// Every description, in file order within each kind.
struct Description {
    std::vector<Theme> themes;
    std::vector<Shape> shapes;
    std::vector<Family> families;
    std::vector<ExplicitModel> models;
    std::vector<Material> materials;
    std::vector<Carry> carries;
    std::vector<Action> actions;
    std::vector<Clip> clips;
};

/// Reads every *.toml file of the folder, in file name order.
std::expected<Description, std::string> read_description(const std::filesystem::path& folder);

}  // namespace stock3d_import
