/*
 * Turns the *.toml files of one folder into a single Description. A constexpr table of fields for
 * each record type pairs a key with a small reader that stores the value in its member.
 * read_description parses the files in sorted order and hands each array of tables, with its field
 * table, to append, which adds the records to the matching vector. The first failure ends the run
 * with a text that names the file. References between records, such as a clip's action, are not
 * looked up here.
 */
#include "tools/stock3d-import/description.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "lib/toml_read/map.h"

namespace stock3d_import {

namespace {

using toml_read::Field;
using toml_read::into;
using toml_read::Mapped;
using toml_read::Node;
using toml_read::read_bool;
using toml_read::read_f32;
using toml_read::read_f32s;
using toml_read::read_record;
using toml_read::read_sequence;
using toml_read::read_string;
using toml_read::read_u32;

// Reads an array of strings. It has the same one-argument form as the scalar readers, so that
// TEXTS can pass its result to into in the way the other macros do.
Mapped<std::vector<std::string>> strings(const Node& n) {
    return read_sequence<std::string>(n, read_string);
}

// The macros below each make one Field entry: key, required flag, and a reader that stores into
// the member. #f spells the key from the member's name, so renaming a member in description.h also
// renames the key that content files must use. TEXT is a required string.
#define TEXT(R, f)                                                              \
    {                                                                           \
#f, true, [](const Node& n, R& r) { return into(r.f, read_string(n)); } \
    }
// As TEXT but not required: without the key the member keeps the initial value from its struct.
#define TEXT_OR(R, f)                                                            \
    {                                                                            \
#f, false, [](const Node& n, R& r) { return into(r.f, read_string(n)); } \
    }
#define TEXTS(R, f)                                                          \
    {                                                                        \
#f, false, [](const Node& n, R& r) { return into(r.f, strings(n)); } \
    }
// Not required, so the default in the struct counts: a material without tile_m gets 1, a theme
// without hue gets 0.
#define NUMBER(R, f)                                                          \
    {                                                                         \
#f, false, [](const Node& n, R& r) { return into(r.f, read_f32(n)); } \
    }
#define COUNT(R, f)                                                           \
    {                                                                         \
#f, false, [](const Node& n, R& r) { return into(r.f, read_u32(n)); } \
    }
#define FLAG(R, f)                                                             \
    {                                                                          \
#f, false, [](const Node& n, R& r) { return into(r.f, read_bool(n)); } \
    }
// Exactly three floats, required. THREE_OR is the form for a member with a usable default, such as
// collider_scale with its 1000 for each axis.
#define THREE(R, f)                                                              \
    {                                                                            \
#f, true, [](const Node& n, R& r) { return into(r.f, read_f32s<3>(n)); } \
    }
#define THREE_OR(R, f)                                                            \
    {                                                                             \
#f, false, [](const Node& n, R& r) { return into(r.f, read_f32s<3>(n)); } \
    }

// These tables are the only link between a key and its member: a member added to a struct stays at
// its default until it is listed here as well. The entries name their members, so their order need
// not follow the struct.
constexpr Field<Theme> theme_fields[] = {TEXT(Theme, name), TEXT(Theme, word), TEXT(Theme, label),
                                         NUMBER(Theme, hue)};
constexpr Field<Shape> shape_fields[] = {TEXT(Shape, name), FLAG(Shape, cylinder),
                                         TEXTS(Shape, pieces)};
constexpr Field<Family> family_fields[] = {TEXT(Family, object),
                                           TEXT(Family, label),
                                           TEXT(Family, category),
                                           TEXT(Family, collider),
                                           TEXT(Family, shape),
                                           THREE(Family, size),
                                           THREE_OR(Family, collider_scale),
                                           TEXTS(Family, zones),
                                           TEXTS(Family, nodes),
                                           TEXTS(Family, marks),
                                           TEXTS(Family, tags),
                                           TEXTS(Family, themes),
                                           TEXTS(Family, styles),
                                           COUNT(Family, variants),
                                           FLAG(Family, core),
                                           FLAG(Family, convex)};
constexpr Field<ExplicitModel> model_fields[] = {TEXT(ExplicitModel, id),
                                                 TEXT(ExplicitModel, name),
                                                 TEXT(ExplicitModel, category),
                                                 TEXTS(ExplicitModel, tags),
                                                 THREE(ExplicitModel, size),
                                                 TEXT(ExplicitModel, collider),
                                                 THREE(ExplicitModel, collider_size),
                                                 TEXTS(ExplicitModel, pieces),
                                                 FLAG(ExplicitModel, convex),
                                                 TEXTS(ExplicitModel, zones),
                                                 TEXTS(ExplicitModel, nodes),
                                                 TEXTS(ExplicitModel, marks),
                                                 TEXT_OR(ExplicitModel, shape)};
constexpr Field<Material> material_fields[] = {TEXT(Material, id),       TEXT(Material, name),
                                               TEXTS(Material, tags),    NUMBER(Material, tile_m),
                                               FLAG(Material, tintable), TEXT(Material, average),
                                               TEXT(Material, pattern)};
// The key is `class`, a C++ keyword that no member can be called, so this entry is written by hand
// instead of with TEXT and stores into item_class.
constexpr Field<Carry> carry_fields[] = {
    {"class", true, [](const Node& n, Carry& c) { return into(c.item_class, read_string(n)); }},
    THREE(Carry, pos),
    THREE(Carry, rot)};
constexpr Field<Action> action_fields[] = {TEXT(Action, name),   NUMBER(Action, seconds),
                                           FLAG(Action, loop),   COUNT(Action, times),
                                           TEXTS(Action, eases), TEXTS(Action, peaks)};
constexpr Field<Clip> clip_fields[] = {TEXT(Clip, id), TEXT(Clip, action), FLAG(Clip, whole_body)};

#undef TEXT
#undef TEXT_OR
#undef TEXTS
#undef NUMBER
#undef COUNT
#undef FLAG
#undef THREE
#undef THREE_OR

// Reads every table of one array and adds the records to the end of `out`, returning a problem or
// nothing. Record and the table's length N are both deduced from `fields`, so a table of the wrong
// record type does not compile.
template <class Record, std::size_t N>
std::optional<toml_read::Problem> append(const Node* list, std::string_view name,
                                         const Field<Record> (&fields)[N],
                                         std::vector<Record>& out) {
    // A file need not hold every kind of record; an absent array adds nothing and is no error.
    if (list == nullptr) return std::nullopt;
    auto records = read_sequence<Record>(
        *list, [&](const Node& n) { return read_record<Record>(n, name, fields); });
    // The records are gathered apart first, so an array with a bad table leaves `out` as it was.
    if (!records) return records.error();
    for (Record& r : *records) out.push_back(std::move(r));
    return std::nullopt;
}

}  // namespace

// Appends across files: with themes x and y in a.toml and z in b.toml, themes becomes x, y, z. A
// folder without .toml files gives an empty Description, not an error. The extension is compared
// exactly, so a name ending in .TOML is passed over.
std::expected<Description, std::string> read_description(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".toml") files.push_back(entry.path());
    }
    // A folder that cannot be opened gives an end iterator, so the loop above runs zero times;
    // without this test it would pass for an empty folder.
    if (ec) return std::unexpected(fmt::format("{}: {}", folder.string(), ec.message()));
    // Directory iteration has no set order. Sorting makes the order of the records, and with it
    // which problem is reported first, the same on every run.
    std::sort(files.begin(), files.end());
    Description d;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        // Kept for the whole turn of the loop, since problem_text needs the source text beside the
        // problem, for parse errors and record errors alike.
        const std::string text = buffer.str();
        auto doc = toml_read::parse(text);
        if (!doc) {
            return std::unexpected(
                fmt::format("{}: {}", path.string(), toml_read::problem_text(text, doc.error())));
        }
        // Each step runs only while no problem is set; otherwise a later append that succeeds
        // would overwrite an earlier problem with nullopt and the bad file would be accepted.
        std::optional<toml_read::Problem> problem;
        if (!problem) problem = append(doc->find("theme"), "Theme", theme_fields, d.themes);
        if (!problem) problem = append(doc->find("shape"), "Shape", shape_fields, d.shapes);
        if (!problem) problem = append(doc->find("family"), "Family", family_fields, d.families);
        if (!problem) problem = append(doc->find("model"), "Model", model_fields, d.models);
        if (!problem) {
            problem = append(doc->find("material"), "Material", material_fields, d.materials);
        }
        if (!problem) problem = append(doc->find("carry"), "Carry", carry_fields, d.carries);
        if (!problem) problem = append(doc->find("action"), "Action", action_fields, d.actions);
        if (!problem) problem = append(doc->find("clip"), "Clip", clip_fields, d.clips);
        if (problem) {
            return std::unexpected(
                fmt::format("{}: {}", path.string(), toml_read::problem_text(text, *problem)));
        }
    }
    return d;
}

}  // namespace stock3d_import
