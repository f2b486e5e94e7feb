#pragma once
// The stock library as stock3d-import writes it: every record in its final values (metres,
// degrees, seconds, 32-bit floats) and every file it names with its bytes.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <vector>

#include "tools/stock3d-import/description.h"

namespace stock3d_import {

using Vec = std::array<float, 3>;

struct OutNode {
    std::string name;
    Vec pivot{};
};

struct OutMark {
    std::string name;
    Vec at{};
    std::array<float, 4> rotation{};
};

struct OutModel {
    std::string id;
    std::string name;
    std::string category;
    std::vector<std::string> tags;
    Vec size{};
    std::string collider;
    Vec collider_size{};
    std::vector<std::string> pieces;
    bool convex = false;
    std::vector<std::pair<std::string, std::string>> zones;
    std::vector<OutNode> nodes;
    std::vector<OutMark> marks;
    std::string file;
    std::uint32_t bytes = 0;
    std::uint32_t triangles = 0;
};

struct OutMaterial {
    std::string id;
    std::string name;
    std::vector<std::string> tags;
    float tile_m = 1;
    bool tintable = false;
    std::string average;
    std::string file;
    std::uint32_t bytes = 0;
};

struct OutClip {
    std::string id;
    float seconds = 1;
    bool loop = false;
    std::vector<std::string> keys;
};

/// The library and its files (file name → bytes).
struct Library {
    std::vector<OutModel> models;
    std::vector<OutMaterial> materials;
    std::vector<OutClip> clips;
    std::vector<Carry> carries;
    std::map<std::string, std::string> files;
};

/// Models, with their meshes, from the families and explicit models, sorted by category and
/// id; fails on a bad description (unknown theme or shape, a bad id or name, a repeated id).
std::expected<std::vector<OutModel>, std::string> build_models(
    const Description& description, std::map<std::string, std::string>& files);

/// Materials with their textures, sorted by id.
std::expected<std::vector<OutMaterial>, std::string> build_materials(
    const Description& description, std::map<std::string, std::string>& files);

/// Clips from their actions, sorted by id.
std::expected<std::vector<OutClip>, std::string> build_clips(const Description& description);

/// The whole library.
std::expected<Library, std::string> build_library(const Description& description);

/// A file's name: the id, a hyphen, the first 16 hexadecimal digits of the BLAKE3 digest of
/// its bytes, and the extension.
std::string file_name(const std::string& id, const std::string& bytes, const char* extension);

/// A float in the library's number form: the shortest text that reads back as the same 32-bit
/// float, in plain decimal, with ".0" on a whole number.
std::string float_text(float value);

/// A number of a key text: the same without the ".0".
std::string key_number(float value);

}  // namespace stock3d_import
