/*
 * Turns a finished library into its TOML text. library_text walks the models, materials, clips and
 * carries in the order they are stored and sends each value through a small formatter to a Text,
 * which collects the lines. Nothing is sorted or checked here, so the same library gives the same
 * text. The order of the calls matters, because in TOML a key belongs to the table header last
 * written.
 */
#include "tools/stock3d-import/writer.h"

#include <fmt/format.h>

namespace stock3d_import {

namespace {

// Quotes and backslashes get a backslash before them, as a TOML basic string requires: a"b becomes
// "a\"b".
std::string toml_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string strings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += std::string(i ? ", " : "") + toml_string(items[i]);
    return out + "]";
}

template <std::size_t N>
std::string floats(const std::array<float, N>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < N; ++i) out += std::string(i ? ", " : "") + float_text(items[i]);
    return out + "]";
}

class Text {
  public:
    // Ends lines with CR LF on every platform, since the text is compared byte for byte with the
    // built-in one.
    void line(std::string_view text) {
        out_ += text;
        out_ += "\r\n";
    }
    // Double brackets add one more element to a TOML array of tables, so repeated calls with one
    // name build a list.
    void header(std::string_view name) {
        line("");
        line(fmt::format("[[{}]]", name));
    }
    void field(std::string_view key, std::string_view value) {
        line(fmt::format("{} = {}", key, value));
    }
    // Moves the text out, so it is meant as the last call on the object.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

}  // namespace

std::string library_text(const Library& library) {
    Text t;
    t.line(header_line);
    for (const OutModel& m : library.models) {
        t.header("model");
        t.field("id", toml_string(m.id));
        t.field("name", toml_string(m.name));
        t.field("category", toml_string(m.category));
        t.field("tags", strings(m.tags));
        t.field("size", floats(m.size));
        t.field("collider", toml_string(m.collider));
        t.field("collider_size", floats(m.collider_size));
        if (m.collider == "pieces") t.field("pieces", strings(m.pieces));
        t.field("convex", m.convex ? "true" : "false");
        // Only an empty list is written as a key. With zones present, the [[model.zones]] tables
        // below define the same name, and TOML does not allow both.
        if (m.zones.empty()) t.field("zones", "[]");
        // These keys must stay above the first nested header; after it they would belong to a
        // zone, node or mark instead of the model.
        t.field("file", toml_string(m.file));
        t.field("bytes", std::to_string(m.bytes));
        t.field("triangles", std::to_string(m.triangles));
        // A nested header attaches to the latest [[model]], so a model's zones, nodes and marks
        // must be written before the next model starts.
        for (const auto& [name, color] : m.zones) {
            t.header("model.zones");
            t.field("name", toml_string(name));
            t.field("color", toml_string(color));
        }
        for (const OutNode& n : m.nodes) {
            t.header("model.nodes");
            t.field("name", toml_string(n.name));
            t.field("pivot", floats(n.pivot));
        }
        for (const OutMark& k : m.marks) {
            t.header("model.marks");
            t.field("name", toml_string(k.name));
            t.field("at", floats(k.at));
            t.field("rotation", floats(k.rotation));
        }
    }
    for (const OutMaterial& m : library.materials) {
        t.header("material");
        t.field("id", toml_string(m.id));
        t.field("name", toml_string(m.name));
        t.field("tags", strings(m.tags));
        t.field("tile_m", float_text(m.tile_m));
        t.field("tintable", m.tintable ? "true" : "false");
        t.field("average", toml_string(m.average));
        t.field("file", toml_string(m.file));
        t.field("bytes", std::to_string(m.bytes));
    }
    for (const OutClip& c : library.clips) {
        t.header("clip");
        t.field("id", toml_string(c.id));
        t.field("seconds", float_text(c.seconds));
        t.field("loop", c.loop ? "true" : "false");
        t.field("keys", strings(c.keys));
    }
    for (const Carry& c : library.carries) {
        t.header("first_person_carries");
        t.field("class", toml_string(c.item_class));
        t.field("pos", floats(c.pos));
        t.field("rot", floats(c.rot));
    }
    return t.take();
}

}  // namespace stock3d_import
