/*
 * Maps a parsed TOML tree onto the stock library's records. decode_stock_file parses the text,
 * then read_record goes through the File table, whose entries read each list with a reader for its
 * element type. A table entry ties one key to a lambda that passes the read value, or its problem,
 * to into along with the target member. Colours, piece texts and key texts stay strings here and
 * are parsed later in load.cpp. Element tables stand above the tables that name them, since a
 * lambda can use only names already declared.
 */
#include "dravo/dravo-stock3d/decode.h"

#include "lib/toml_read/parse.h"

namespace dravo::stock3d {

namespace {

using toml_read::Field;
using toml_read::into;
using toml_read::Mapped;
using toml_read::Node;
using toml_read::Problem;
using toml_read::read_bool;
using toml_read::read_f32s;
using toml_read::read_record;
using toml_read::read_sequence;
using toml_read::read_string;
using toml_read::read_u32;

Mapped<std::vector<std::string>> strings(const Node& node) {
    return read_sequence<std::string>(node, read_string);
}

// Takes the floats in x, y, z order, so [1, 2, 3] gives x = 1, y = 2, z = 3.
Mapped<Vec3> vec3(const Node& node) {
    auto v = read_f32s<3>(node);
    // The problem is wrapped again because a result holding an array cannot be returned as one
    // holding a Vec3; the problem itself goes up unchanged.
    if (!v) return std::unexpected(std::move(v.error()));
    return Vec3{(*v)[0], (*v)[1], (*v)[2]};
}

// The order is x, y, z, w, as MarkDto documents, so the real part comes last.
Mapped<Quat> quat(const Node& node) {
    auto v = read_f32s<4>(node);
    if (!v) return std::unexpected(std::move(v.error()));
    return Quat{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

// The colour is kept as text; a value like "red" passes here and is refused by convert_model
// through parse_hex_colour.
constexpr Field<ZoneDto> zone_fields[] = {
    {"name", true, [](const Node& n, ZoneDto& z) { return into(z.name, read_string(n)); }},
    {"color", true, [](const Node& n, ZoneDto& z) { return into(z.color, read_string(n)); }},
};

constexpr Field<NodeDto> node_fields[] = {
    {"name", true, [](const Node& n, NodeDto& d) { return into(d.name, read_string(n)); }},
    {"pivot", true, [](const Node& n, NodeDto& d) { return into(d.pivot, vec3(n)); }},
};

constexpr Field<MarkDto> mark_fields[] = {
    {"name", true, [](const Node& n, MarkDto& m) { return into(m.name, read_string(n)); }},
    {"at", true, [](const Node& n, MarkDto& m) { return into(m.at, vec3(n)); }},
    {"rotation", true, [](const Node& n, MarkDto& m) { return into(m.rotation, quat(n)); }},
};

// Builds the element reader that read_sequence takes for a list of records. N is deduced from the
// table, so adding a row needs no edit here.
template <class Record, std::size_t N>
auto records_of(std::string_view name, const Field<Record> (&fields)[N]) {
    // The table is captured by reference and the name as a view, so both must outlive the returned
    // reader; the namespace-scope tables and string literals used below do.
    return [name, &fields](const Node& node) { return read_record<Record>(node, name, fields); };
}

// Rows follow the member order of ModelDto, which is also the order of its array form, so a new
// member goes at the same place in both.
constexpr Field<ModelDto> model_fields[] = {
    {"id", true, [](const Node& n, ModelDto& m) { return into(m.id, read_string(n)); }},
    {"name", true, [](const Node& n, ModelDto& m) { return into(m.name, read_string(n)); }},
    {"category", true, [](const Node& n, ModelDto& m) { return into(m.category, read_string(n)); }},
    {"tags", true, [](const Node& n, ModelDto& m) { return into(m.tags, strings(n)); }},
    {"size", true, [](const Node& n, ModelDto& m) { return into(m.size, vec3(n)); }},
    {"collider", true, [](const Node& n, ModelDto& m) { return into(m.collider, read_string(n)); }},
    {"collider_size", true,
     [](const Node& n, ModelDto& m) { return into(m.collider_size, vec3(n)); }},
    {"pieces", false, [](const Node& n, ModelDto& m) { return into(m.pieces, strings(n)); }},
    {"convex", true, [](const Node& n, ModelDto& m) { return into(m.convex, read_bool(n)); }},
    {"zones", true,
     [](const Node& n, ModelDto& m) {
         return into(m.zones, read_sequence<ZoneDto>(n, records_of("ZoneDto", zone_fields)));
     }},
    {"nodes", true,
     [](const Node& n, ModelDto& m) {
         return into(m.nodes, read_sequence<NodeDto>(n, records_of("NodeDto", node_fields)));
     }},
    {"marks", false,
     [](const Node& n, ModelDto& m) {
         return into(m.marks, read_sequence<MarkDto>(n, records_of("MarkDto", mark_fields)));
     }},
    {"file", true, [](const Node& n, ModelDto& m) { return into(m.file, read_string(n)); }},
    {"bytes", true, [](const Node& n, ModelDto& m) { return into(m.bytes, read_u32(n)); }},
    {"triangles", true, [](const Node& n, ModelDto& m) { return into(m.triangles, read_u32(n)); }},
};

constexpr Field<MaterialDto> material_fields[] = {
    {"id", true, [](const Node& n, MaterialDto& m) { return into(m.id, read_string(n)); }},
    {"name", true, [](const Node& n, MaterialDto& m) { return into(m.name, read_string(n)); }},
    {"tags", true, [](const Node& n, MaterialDto& m) { return into(m.tags, strings(n)); }},
    {"tile_m", true,
     [](const Node& n, MaterialDto& m) { return into(m.tile_m, toml_read::read_f32(n)); }},
    {"tintable", true,
     [](const Node& n, MaterialDto& m) { return into(m.tintable, read_bool(n)); }},
    {"average", true,
     [](const Node& n, MaterialDto& m) { return into(m.average, read_string(n)); }},
    {"file", true, [](const Node& n, MaterialDto& m) { return into(m.file, read_string(n)); }},
    {"bytes", true, [](const Node& n, MaterialDto& m) { return into(m.bytes, read_u32(n)); }},
};

// The length is read as a plain float and the keys as plain strings; convert_clip later demands a
// finite length above 0 and parses each key.
constexpr Field<ClipDto> clip_fields[] = {
    {"id", true, [](const Node& n, ClipDto& c) { return into(c.id, read_string(n)); }},
    {"seconds", true,
     [](const Node& n, ClipDto& c) { return into(c.seconds, toml_read::read_f32(n)); }},
    {"loop", true, [](const Node& n, ClipDto& c) { return into(c.loop, read_bool(n)); }},
    {"keys", true, [](const Node& n, ClipDto& c) { return into(c.keys, strings(n)); }},
};

// The word class is reserved in C++, so that key fills item_class. CarryDto holds pos and rot as
// arrays, so they take read_f32s directly instead of vec3.
constexpr Field<CarryDto> carry_fields[] = {
    {"class", true, [](const Node& n, CarryDto& c) { return into(c.item_class, read_string(n)); }},
    {"pos", true, [](const Node& n, CarryDto& c) { return into(c.pos, read_f32s<3>(n)); }},
    {"rot", true, [](const Node& n, CarryDto& c) { return into(c.rot, read_f32s<3>(n)); }},
};

constexpr Field<File> file_fields[] = {
    {"model", false,
     [](const Node& n, File& f) {
         // Uses decode_model rather than records_of, so a model inside the file and one decoded
         // alone go through the same table.
         return into(f.model, read_sequence<ModelDto>(n, decode_model));
     }},
    {"material", false,
     [](const Node& n, File& f) {
         return into(f.material,
                     read_sequence<MaterialDto>(n, records_of("MaterialDto", material_fields)));
     }},
    {"clip", false,
     [](const Node& n, File& f) {
         return into(f.clip, read_sequence<ClipDto>(n, records_of("ClipDto", clip_fields)));
     }},
    {"first_person_carries", false,
     [](const Node& n, File& f) {
         return into(f.first_person_carries,
                     read_sequence<CarryDto>(n, records_of("CarryDto", carry_fields)));
     }},
};

}  // namespace

toml_read::Mapped<ModelDto> decode_model(const Node& node) {
    return read_record<ModelDto>(node, "ModelDto", model_fields);
}

std::expected<File, std::string> decode_stock_file(std::string_view text) {
    auto doc = toml_read::parse(text);
    if (!doc) return std::unexpected(toml_read::problem_text(text, doc.error()));
    auto file = read_record<File>(*doc, "File", file_fields);
    if (!file) return std::unexpected(toml_read::problem_text(text, file.error()));
    // The mapped result has a different error type from this function's, so the File is moved out
    // and wrapped anew.
    return std::move(*file);
}

}  // namespace dravo::stock3d
