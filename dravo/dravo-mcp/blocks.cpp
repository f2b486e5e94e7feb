/*
 * Builds the answer of list_blocks. The coroutine asks the room for the document, takes its
 * "blocks" array as the pins, and turns each block of the engine's catalog into one JSON object.
 * The field helpers recurse along the schema: a list type holds its element type, a record type
 * holds field definitions, and a list value holds values. No function keeps state between calls,
 * and a failed round trip becomes an error answer before the catalog is read.
 */
#include "dravo/dravo-mcp/blocks.h"

#include <cmath>

#include "dravo/dravo-mcp/tools/bodies.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace dravo::mcp_tools {

using mcp::Json;
namespace schema = morva::schema;

namespace {

// JSON has no infinity or NaN, so an open end of a range goes out as null: a number from 0 up to
// infinity is listed as {"float": [0.0, null]}.
Json finite(double value) { return std::isfinite(value) ? Json(value) : Json(); }

}  // namespace

Json field_defs_json(const std::vector<schema::FieldDef>& fields) {
    Json out = Json::array();
    for (const schema::FieldDef& field : fields) {
        out.push_back(Json{{"default", value_json(field.default_value)},
                           {"name", field.name},
                           {"type", field_type_json(field.type)}});
    }
    return out;
}

// A type with parameters becomes an object and one without becomes a plain string. The length
// limit of a string sits inside its object and counts bytes, while that of a list stands beside
// the element type and counts items: {"list": "bool", "max_len": 8}.
Json field_type_json(const schema::FieldType& type) {
    if (const auto* integer = type.as_int()) return Json{{"int", Json::array({integer->min, integer->max})}};
    if (const auto* number = type.as_number()) {
        return Json{{"float", Json::array({finite(number->min), finite(number->max)})}};
    }
    if (const auto* text = type.as_string()) return Json{{"string", Json{{"max_len", text->max_bytes}}}};
    if (const auto* variants = type.as_enum()) return Json{{"enum", variants->variants}};
    if (const auto* list = type.as_list()) {
        return Json{{"list", field_type_json(list->element())}, {"max_len", list->max_items}};
    }
    if (const auto* record = type.as_record()) return Json{{"record", field_defs_json(record->fields)}};
    // The types with parameters have returned by now, so the position in the variant tells the
    // rest apart. These numbers depend on the order of the variant's alternatives, and an index
    // without a case is listed as "entity".
    switch (type.storage().index()) {
        case 0: return "bool";
        case 3: return "vec3";
        case 4: return "rotation [x, y, z, w] or {pitch, yaw, roll} (radians)";
        case 5: return "color \"#rrggbb\"";
        default: return "entity";
    }
}

Json value_json(const schema::Value& value) {
    struct Visit {
        Json operator()(bool v) const { return v; }
        Json operator()(std::int64_t v) const { return v; }
        Json operator()(double v) const { return finite(v); }
        Json operator()(const schema::Vec3& v) const { return Json::array({finite(v.x), finite(v.y), finite(v.z)}); }
        Json operator()(const schema::Quat& q) const {
            return Json::array({finite(q.x), finite(q.y), finite(q.z), finite(q.w)});
        }
        Json operator()(const schema::Rgb& c) const { return Json::array({finite(c.r), finite(c.g), finite(c.b)}); }
        Json operator()(const std::string& text) const { return text; }
        // An enum value is the position in the "enum" list that field_type_json writes for the
        // same field, not the variant's name.
        Json operator()(const schema::EnumIndex& e) const { return e.index; }
        Json operator()(const schema::EntityRef& e) const { return e.id ? Json(*e.id) : Json(); }
        Json operator()(const schema::ValueList& list) const {
            Json out = Json::array();
            for (const schema::Value& item : list) out.push_back(value_json(item));
            return out;
        }
    };
    return std::visit(Visit{}, value.storage());
}

Json block_json(const morva::blocks::BlockDescriptor& block, const Json& pins) {
    Json pinned;
    if (pins.is_array()) {
        for (const Json& pin : pins) {
            // On a pin that is no object, find gives end() and does not throw, so it may run
            // before the is_object test. The first pin of that name wins; without one "pinned"
            // stays null.
            const auto name = pin.find("name");
            if (pin.is_object() && name != pin.end() && name->is_string() && *name == block.name) {
                pinned = pin;
                break;
            }
        }
    }
    Json components = Json::array();
    for (const auto& component : block.components) {
        components.push_back(Json{{"fields", field_defs_json(component.fields)}, {"name", component.name}});
    }
    Json events = Json::array();
    for (const auto& event : block.events) events.push_back(event.name);
    Json tables = Json::array();
    for (const auto& table : block.tables) {
        tables.push_back(Json{{"fields", field_defs_json(table.fields)},
                              {"max_rows", table.max_rows},
                              {"name", table.name}});
    }
    // The version is text because as a number 1.10 would read the same as 1.1.
    return Json{{"components", std::move(components)},
                {"events", std::move(events)},
                {"name", block.name},
                {"needs", block.needs},
                {"pinned", std::move(pinned)},
                {"settings", field_defs_json(block.settings)},
                {"tables", std::move(tables)},
                {"version", std::to_string(block.version.major) + "." + std::to_string(block.version.minor)}};
}

ToolAnswer list_blocks(ToolServer& tools) {
    auto doc = co_await ask_doc(tools);
    if (!doc) co_return mcp::ToolResult::text(doc.error(), true);
    const Json scene = doc_json_with_script_paths(*doc);
    // Indexing a const Json needs a key that exists, so contains is asked first. A document
    // without "blocks" gives null pins, and the blocks are then listed as not pinned.
    const Json pins = scene.is_object() && scene.contains("blocks") ? scene["blocks"] : Json();
    // Built here on the MCP thread; it shares nothing with the server's world.
    Json out = Json::array();
    for (const auto& block : morva::blocks::catalog_with_builtin_kits()) out.push_back(block_json(block, pins));
    co_return json_answer(out);
}

}  // namespace dravo::mcp_tools
