/*
 * Builds the fixed schema and document that the edit, diff and value tests start from, along with
 * short helpers for writing nested data values. Each call returns a fresh object, so a test can
 * change its copy without affecting another. Schema and document belong together: the component
 * kinds, the block pin and the table used in the document are all declared in the schema. Tests
 * reach entities by position and spell out expected ops, so adding or reordering entries here
 * shifts results elsewhere.
 */
#pragma once
// A small edit schema and document for the studio world operation tests: four component
// kinds, three blocks, one block table, and a document of three entities, one pin, a script,
// a table and a map.

#include "dravo/dravo-studio/doc/doc.h"
#include "dravo/dravo-studio/doc/doc_json.h"
#include "morva/morva-studio/edit_schema.h"

namespace morva::studio::testing {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::BlockPin;
using dravo::studio::DataValue;
using dravo::studio::StudioDoc;
using dravo::studio::StudioEntity;
using schema::FieldType;
using schema::Value;

// Entries keep the order they are written in, and a key may occur twice, which the duplicate-field
// test depends on.
inline DataValue map(std::vector<DataEntry> entries) {
    return DataValue(DataMap(std::move(entries)));
}
inline DataValue list(DataList items) { return DataValue(std::move(items)); }

inline EditSchema small_schema() {
    EditSchema schema;
    schema.kinds["Transform"] = {
        schema::field("position", FieldType::vector3(), Value::vec3(0, 0, 0)),
        schema::field("yaw", FieldType::number(), Value::number(0)),
        schema::field("rotation", FieldType::rotation(), Value::rotation(0, 0, 0, 1)),
    };
    schema.kinds["Health"] = {
        schema::field("current", FieldType::number(0, 100), Value::number(100)),
        schema::field("level", FieldType::integer(1, 10), Value::integer(1)),
    };
    schema.kinds["Link"] = {
        schema::field("target", FieldType::entity(), Value::entity(std::nullopt)),
        schema::field("targets", FieldType::list(FieldType::list(FieldType::entity(), 4), 4),
                      Value::list({})),
    };
    schema.kinds["Label"] = {
        schema::field("text", FieldType::string(8), Value::string("")),
        schema::field("mode", FieldType::enumeration({"plain", "bold"}), Value::enumeration(0)),
        schema::field("tint", FieldType::color(), Value::color(1, 1, 1)),
    };
    schema.kinds["Zone"] = {schema::field("radius", FieldType::number(), Value::number(1))};
    // The positions are settings, needed blocks, component kinds and major version. The setting is
    // held to 0..50, while the Zone component's field of the same name has no bounds.
    schema.blocks["zone"] = BlockSchema{
        {schema::field("radius", FieldType::number(0, 50), Value::number(5))}, {}, {"Zone"}, 1};
    schema.blocks["lobby"] = BlockSchema{{}, {"zone"}, {}, 1};
    schema.blocks["quests"] = BlockSchema{{}, {}, {}, 2};
    schema.tables["quest_list"] =
        TableSchema{"quests",
                    {schema::field("id", FieldType::string(32), Value::string("")),
                     schema::field("reward", FieldType::integer(0, 1000), Value::integer(0))}};
    return schema;
}

inline StudioDoc small_doc() {
    StudioDoc doc;
    doc.name = "Game";
    doc.entities.emplace_back(StudioEntity{
        "a", std::nullopt, {{"Transform", map({{"position", list({1.0, 2.0, 3.0})}})}}});
    doc.entities.emplace_back(
        StudioEntity{"b", "room", {{"Link", map({{"target", DataValue("a")}})}}});
    // The empty Health leaves level absent instead of at its default of 1, so a test can tell an
    // undone edit from a set one.
    doc.entities.emplace_back(StudioEntity{"c", std::nullopt, {{"Health", map({})}}});
    doc.blocks.push_back(BlockPin{"zone", map({{"radius", 5.0}}), 1});
    doc.scripts["server/main.luau"] = "print(1)";
    // The schema gives this table to "quests", a block this document does not pin.
    doc.tables["quest_list"] = DataList{map({{"id", DataValue("q1")}, {"reward", 5.0}})};
    doc.maps["m"] = map({{"size", list({2.0, 2.0})}});
    return doc;
}

/// The document's JSON text, whose maps come out in key order: equal texts mean equal
/// documents up to the order of map entries.
inline std::string doc_text(const StudioDoc& doc) { return dravo::studio::doc_to_json(doc); }

}  // namespace morva::studio::testing
