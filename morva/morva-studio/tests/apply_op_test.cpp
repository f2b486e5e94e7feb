/*
 * Exercises apply_op, which takes a document, an op and a schema and gives either an Issue or a
 * new document together with the op as applied and its inverse. Two table-driven tests cover
 * refusals and accepted kinds; the others set up a document for one behaviour each. The tests
 * start from the fixture's small_doc and small_schema, so expected paths, indexes and old values
 * depend on what those hold. Steps are chained by passing one result's document to the next call.
 */
#include "morva/morva-studio/apply_op.h"

#include <gtest/gtest.h>

#include "dravo/dravo-studio/doc/data_json.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "morva/morva-studio/tests/edit_fixture.h"

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using namespace testing;

// The cases also pin down the order of checks. A new id with a space or a wrong length gets the
// message about 1 to 64 bytes, although it fails the [a-z0-9-] pattern too, while "Door" passes
// that first rule and reaches the pattern message. A bad value is reported before a missing
// entity: setting yaw to "no" on entity q complains about the number, and only a good value gets
// as far as the missing q.
TEST(ApplyOp, Refusals) {
    struct Case {
        const char* name;
        StudioOp op;
        Issue issue;
    };
    // One byte over the limit of 64, in letters the id pattern allows, so that only the length can
    // be at fault.
    const std::string long_id(65, 'x');
    // The id with the ideographic space is split into two literals because a hex escape takes
    // every hex digit that follows: written together, the b would be read as part of the escape
    // before it. Script refusals carry the fixed path "path" and name the script in the message,
    // whereas map refusals put the file in the path. Windows reserves con as a device name even
    // with an ending, which is the rule that con.luau meets.
    const Case cases[] = {
        {"empty id",
         op::AddEntity{{"", std::nullopt, {}}, std::nullopt},
         {"", "an id is 1 to 64 bytes with no spaces"}},
        {"65 bytes",
         op::AddEntity{{long_id, std::nullopt, {}}, std::nullopt},
         {long_id, "an id is 1 to 64 bytes with no spaces"}},
        {"ideographic space",
         op::AddEntity{{"a\xe3\x80\x80"
                        "b",
                        std::nullopt,
                        {}},
                       std::nullopt},
         {"a\xe3\x80\x80"
          "b",
          "an id is 1 to 64 bytes with no spaces"}},
        {"a capital letter",
         op::AddEntity{{"Door", std::nullopt, {}}, std::nullopt},
         {"Door", "id must match [a-z0-9-]{1,64}"}},
        {"an underscore in a new id",
         op::Rename{"a", "a_b"},
         {"a_b", "id must match [a-z0-9-]{1,64}"}},
        {"taken id",
         op::AddEntity{{"a", std::nullopt, {}}, std::nullopt},
         {"a", "id \"a\" is taken"}},
        {"unknown component",
         op::AddEntity{{"n", std::nullopt, {{"Nope", map({})}}}, std::nullopt},
         {"n.Nope", "unknown component \"Nope\""}},
        {"duplicate component",
         op::AddEntity{{"n", std::nullopt, {{"Zone", map({})}, {"Zone", map({})}}}, std::nullopt},
         {"n.Zone", "duplicate component \"Zone\""}},
        {"component not a table",
         op::AddEntity{{"n", std::nullopt, {{"Zone", 3.0}}}, std::nullopt},
         {"n.Zone", "expected a table of fields"}},
        {"unknown entity link",
         op::AddEntity{{"n", std::nullopt, {{"Link", map({{"target", DataValue("zz")}})}}},
                       std::nullopt},
         {"n.Link.target", "no entity with id \"zz\""}},
        {"remove a referenced entity", op::RemoveEntity{"a"}, {"b.Link.target", "refers to \"a\""}},
        {"remove an unknown entity", op::RemoveEntity{"q"}, {"q", "no entity \"q\""}},
        {"set_field of an unknown component",
         op::SetField{"a", "Nope", "x", DataValue(1.0)},
         {"a.Nope.x", "unknown component \"Nope\""}},
        {"set_field of an unknown field",
         op::SetField{"a", "Transform", "x", DataValue(1.0)},
         {"a.Transform.x", "unknown field \"x\""}},
        {"set_field of a bad value",
         op::SetField{"a", "Transform", "yaw", DataValue("no")},
         {"a.Transform.yaw", "expected number, got string"}},
        {"set_field checks values before the entity",
         op::SetField{"q", "Transform", "yaw", DataValue("no")},
         {"q.Transform.yaw", "expected number, got string"}},
        {"set_field of an unknown entity",
         op::SetField{"q", "Transform", "yaw", DataValue(1.0)},
         {"q", "no entity \"q\""}},
        {"set_field of a missing component",
         op::SetField{"a", "Health", "current", DataValue(1.0)},
         {"a.Health", "\"a\" has no Health"}},
        {"add a component twice",
         op::AddComponent{"a", "Transform", map({}), std::nullopt},
         {"a.Transform", "\"a\" already has Transform"}},
        {"remove a missing component",
         op::RemoveComponent{"a", "Health"},
         {"a.Health", "\"a\" has no Health"}},
        {"rename to its own id", op::Rename{"a", "a"}, {"a", "id \"a\" is taken"}},
        {"rename to a bad id",
         op::Rename{"a", "a b"},
         {"a b", "an id is 1 to 64 bytes with no spaces"}},
        {"rename an unknown entity", op::Rename{"q", "r"}, {"q", "no entity \"q\""}},
        {"folder of an unknown entity", op::SetFolder{"q", "f"}, {"q", "no entity \"q\""}},
        {"setting of an unpinned block",
         op::SetBlockSetting{"lobby", "x", DataValue(1.0)},
         {"blocks.lobby.x", "\"lobby\" is not pinned"}},
        {"unknown setting",
         op::SetBlockSetting{"zone", "x", DataValue(1.0)},
         {"blocks.zone.x", "\"zone\" has no setting \"x\""}},
        {"an entity id in a setting",
         op::SetBlockSetting{"zone", "radius", DataValue("a")},
         {"blocks.zone.radius", "expected number, got string"}},
        {"pin an unknown block",
         op::PinBlock{{"nope", map({}), 1}, std::nullopt},
         {"blocks.nope", "no block \"nope\""}},
        {"pin twice",
         op::PinBlock{{"zone", map({}), 1}, std::nullopt},
         {"blocks.zone", "\"zone\" is already pinned"}},
        {"pin another major",
         op::PinBlock{{"quests", map({}), 1}, std::nullopt},
         {"blocks.quests", "\"quests\" has major version 2, not 1"}},
        {"pin an unknown setting",
         op::PinBlock{{"lobby", map({{"x", 1.0}}), 1}, std::nullopt},
         {"blocks.lobby.x", "unknown field \"x\""}},
        {"unpin what is not pinned",
         op::UnpinBlock{"lobby"},
         {"blocks.lobby", "\"lobby\" is not pinned"}},
        {"script outside the side folders",
         op::SetScript{"main.luau", "x"},
         {"path", "main.luau: scripts live in server/, client/ or shared/"}},
        {"script of another ending",
         op::SetScript{"server/main.lua", "x"},
         {"path", "server/main.lua: a script ends in .luau"}},
        {"script in a subfolder",
         op::SetScript{"server/ai/boss.luau", "x"},
         {"path", "server/ai/boss.luau: a script path stays inside its folder"}},
        {"hidden script",
         op::SetScript{"server/.hidden.luau", "x"},
         {"path", "server/.hidden.luau: a script path stays inside its folder"}},
        {"script without a name",
         op::SetScript{"server/.luau", "x"},
         {"path", "server/.luau: a script path stays inside its folder"}},
        {"script named as a device",
         op::SetScript{"client/con.luau", "x"},
         {"path", "client/con.luau: a script path stays inside its folder"}},
        {"script with a colon",
         op::SetScript{"client/a:b.luau", "x"},
         {"path", "client/a:b.luau: a script path stays inside its folder"}},
        {"a capital in a script name",
         op::SetScript{"server/Main.luau", "x"},
         {"path", "server/Main.luau: script names must match [a-z0-9_]{1,64}.luau"}},
        {"a dash in a script name",
         op::SetScript{"shared/my-lib.luau", "x"},
         {"path", "shared/my-lib.luau: script names must match [a-z0-9_]{1,64}.luau"}},
        {"delete a missing script",
         op::SetScript{"server/other.luau", std::nullopt},
         {"path", "no script server/other.luau"}},
        {"manifest field",
         op::SetManifest{"max_players", DataValue(3.0)},
         {"max_players", "not editable"}},
        {"name not a string",
         op::SetManifest{"name", DataValue(3.0)},
         {"name", "a game name is a string"}},
        {"name of spaces",
         op::SetManifest{"name", DataValue("   ")},
         {"name", "a game name is 1-48 characters"}},
        {"name of 49 characters",
         op::SetManifest{"name", DataValue(std::string(49, 'n'))},
         {"name", "a game name is 1-48 characters"}},
        {"no tables", op::SetTables{}, {"tables", "no tables given"}},
        {"unknown table",
         op::SetTables{{{"nope", std::nullopt}}},
         {"nope", "unknown table [[nope]]"}},
        {"a row that is no table",
         op::SetTables{{{"quest_list", DataList{DataValue(1.0)}}}},
         {"quest_list[0]", "each row must be a table"}},
        {"a bad cell",
         op::SetTables{{{"quest_list", DataList{map({{"reward", DataValue("x")}})}}}},
         {"quest_list[0].reward", "expected number, got string"}},
        {"bad map id",
         op::SetMap{"Bad.id", map({})},
         {"maps/Bad.id.json", "a map id is 1 to 32 of a-z, 0-9, _ and -"}},
        {"a map that is no object",
         op::SetMap{"m2", DataValue(1.0)},
         {"maps/m2.json: ", "a map file is a JSON object"}},
        {"a map that does not read",
         op::SetMap{"m2", map({{"size", list({0.0, 2.0})}})},
         {"maps/m2.json: size", "each side is a whole number from 1 to 128"}},
        {"delete a missing map",
         op::SetMap{"m2", std::nullopt},
         {"maps/m2.json", "no map has this id"}},
    };
    const EditSchema schema = small_schema();
    const StudioDoc doc = small_doc();
    for (const Case& c : cases) {
        auto applied = apply_op(doc, c.op, schema);
        // Stops at the first op that is wrongly accepted, since the next line reads error(), which
        // holds nothing when the op went through.
        ASSERT_FALSE(applied) << c.name;
        EXPECT_EQ(applied.error(), c.issue) << c.name << ": " << issue_text(applied.error());
    }
    // A freshly built small_doc is the yardstick: an op that wrote to its input before refusing
    // would show here.
    EXPECT_EQ(doc, small_doc());
}

// Two separate grounds keep a block pinned: another pinned block that needs it, and an entity that
// has one of its components. Each half of the test sets up one ground, so that the expected
// message can have only one cause.
TEST(ApplyOp, UnpinChecks) {
    const EditSchema schema = small_schema();
    StudioDoc doc = small_doc();
    doc.blocks.push_back(BlockPin{"lobby", map({}), 1});
    auto needed = apply_op(doc, op::UnpinBlock{"zone"}, schema);
    ASSERT_FALSE(needed);
    EXPECT_EQ(needed.error(), (Issue{"blocks.zone", "\"lobby\" needs \"zone\""}));
    // Takes lobby off again; otherwise its need for zone would still be a ground for refusal and
    // could hide the entity check.
    doc.blocks.pop_back();
    // An empty table is enough, as the presence of the component counts as use, not its values.
    doc.entities.emplace_back(StudioEntity{"z", std::nullopt, {{"Zone", map({})}}});
    auto used = apply_op(doc, op::UnpinBlock{"zone"}, schema);
    ASSERT_FALSE(used);
    EXPECT_EQ(used.error(), (Issue{"blocks.zone", "\"z\" uses Zone"}));
}

// Each accepted kind: the applied form, the inverse, and the inverse giving the document back.
TEST(ApplyOp, AcceptedKindsAndInverses) {
    struct Case {
        const char* name;
        StudioOp op;
        // The op as it was carried out, not as given: position 9 becomes 3, the end of a list of
        // three entities; radius 99.0 becomes 50.0; a name with spaces around it is trimmed;
        // "#FF0000" becomes "#ff0000"; and null settings become an empty table.
        const char* applied;
        // Restores what the op replaced, so it carries old values and positions: unpinning zone
        // gives a pin op with radius 5.0 at index 0. A set_field, set_script or set_map without a
        // value means removal, which undoes the setting of something that was absent.
        const char* inverse;
    };
    // In set_tables an empty row list is applied as null, which takes the table away. The inverse
    // holds null for items too, as the document had no such table, and the complete old rows for
    // quest_list. Clearing an absent field is accepted, and its inverse is the same op. The
    // inverse of the script deletion uses the raw string delimiter j because its text contains a
    // closing parenthesis followed by a quote, which would end a plain raw string early.
    const Case cases[] = {
        {"add_entity past the end",
         op::AddEntity{{"n", "f", {{"Transform", map({{"position", list({0.1, 0.0, 1e30})}})}}}, 9},
         R"({"op":"add_entity","entity":{"id":"n","folder":"f","components":{"Transform":{"position":[0.1,0.0,1e30]}}},"at":3})",
         R"({"op":"remove_entity","id":"n"})"},
        {"add_entity first", op::AddEntity{{"n", std::nullopt, {}}, 0},
         R"({"op":"add_entity","entity":{"id":"n","components":{}},"at":0})",
         R"({"op":"remove_entity","id":"n"})"},
        {"remove_entity", op::RemoveEntity{"c"}, R"({"op":"remove_entity","id":"c"})",
         R"({"op":"add_entity","entity":{"id":"c","components":{"Health":{}}},"at":2})"},
        {"set_field on an empty table", op::SetField{"c", "Health", "level", DataValue(2.0)},
         R"({"op":"set_field","id":"c","component":"Health","field":"level","value":2.0})",
         R"({"op":"set_field","id":"c","component":"Health","field":"level"})"},
        {"set_field of an absent field without value",
         op::SetField{"c", "Health", "level", std::nullopt},
         R"({"op":"set_field","id":"c","component":"Health","field":"level"})",
         R"({"op":"set_field","id":"c","component":"Health","field":"level"})"},
        {"set_field clamps", op::SetField{"a", "Transform", "yaw", DataValue(2.5)},
         R"({"op":"set_field","id":"a","component":"Transform","field":"yaw","value":2.5})",
         R"({"op":"set_field","id":"a","component":"Transform","field":"yaw"})"},
        {"set_field of an entity link", op::SetField{"b", "Link", "target", DataValue("c")},
         R"({"op":"set_field","id":"b","component":"Link","field":"target","value":"c"})",
         R"({"op":"set_field","id":"b","component":"Link","field":"target","value":"a"})"},
        {"add_component",
         op::AddComponent{"a", "Label",
                          map({{"tint", DataValue("#FF0000")}, {"mode", DataValue("bold")}}),
                          std::nullopt},
         R"({"op":"add_component","id":"a","component":"Label","values":{"mode":"bold","tint":"#ff0000"},"at":1})",
         R"({"op":"remove_component","id":"a","component":"Label"})"},
        {"remove_component", op::RemoveComponent{"a", "Transform"},
         R"({"op":"remove_component","id":"a","component":"Transform"})",
         R"({"op":"add_component","id":"a","component":"Transform","values":{"position":[1.0,2.0,3.0]},"at":0})"},
        {"rename", op::Rename{"a", "x"}, R"({"op":"rename","id":"a","new_id":"x"})",
         R"({"op":"rename","id":"x","new_id":"a"})"},
        {"set_folder", op::SetFolder{"b", std::nullopt},
         R"({"op":"set_folder","id":"b","folder":null})",
         R"({"op":"set_folder","id":"b","folder":"room"})"},
        {"set_block_setting", op::SetBlockSetting{"zone", "radius", DataValue(99.0)},
         R"({"op":"set_block_setting","block":"zone","setting":"radius","value":50.0})",
         R"({"op":"set_block_setting","block":"zone","setting":"radius","value":5.0})"},
        {"pin_block", op::PinBlock{{"lobby", DataValue(), 1}, std::nullopt},
         R"({"op":"pin_block","pin":{"name":"lobby","version":1,"settings":{}},"at":1})",
         R"({"op":"unpin_block","block":"lobby"})"},
        {"unpin_block", op::UnpinBlock{"zone"}, R"({"op":"unpin_block","block":"zone"})",
         R"({"op":"pin_block","pin":{"name":"zone","version":1,"settings":{"radius":5.0}},"at":0})"},
        {"set_script", op::SetScript{"client/ui.luau", "x"},
         R"({"op":"set_script","path":"client/ui.luau","source":"x"})",
         R"({"op":"set_script","path":"client/ui.luau"})"},
        {"delete a script", op::SetScript{"server/main.luau", std::nullopt},
         R"({"op":"set_script","path":"server/main.luau"})",
         R"j({"op":"set_script","path":"server/main.luau","source":"print(1)"})j"},
        {"set_manifest trims", op::SetManifest{"name", DataValue("  New  ")},
         R"({"op":"set_manifest","field":"name","value":"New"})",
         R"({"op":"set_manifest","field":"name","value":"Game"})"},
        {"set_tables",
         op::SetTables{{{"quest_list", DataList{map({{"reward", 2.0}})}}, {"items", DataList{}}}},
         R"({"op":"set_tables","tables":{"items":null,"quest_list":[{"reward":2.0}]}})",
         R"({"op":"set_tables","tables":{"items":null,"quest_list":[{"id":"q1","reward":5.0}]}})"},
        {"set_map sorts",
         op::SetMap{"n", map({{"size", list({2.0, 1.0})}, {"name", DataValue("N")}})},
         R"({"op":"set_map","id":"n","map":{"name":"N","size":[2.0,1.0]}})",
         R"({"op":"set_map","id":"n"})"},
        {"set_map deletes", op::SetMap{"m", std::nullopt}, R"({"op":"set_map","id":"m"})",
         R"({"op":"set_map","id":"m","map":{"size":[2.0,2.0]}})"},
    };
    const EditSchema schema = small_schema();
    const StudioDoc doc = small_doc();
    for (const Case& c : cases) {
        auto applied = apply_op(doc, c.op, schema);
        ASSERT_TRUE(applied) << c.name << ": " << issue_text(applied.error());
        // The Label case gives tint before mode and expects mode first, so this comparison does
        // not show the order in which entries were given.
        EXPECT_EQ(dravo::studio::op_to_json(applied->op), c.applied) << c.name;
        EXPECT_EQ(dravo::studio::op_to_json(applied->inverse), c.inverse) << c.name;
        // The inverse goes to the document the op produced, since its ids and positions refer to
        // that state: undoing the rename of a to x has to look for x.
        auto back = apply_op(applied->doc, applied->inverse, schema);
        ASSERT_TRUE(back) << c.name << ": " << issue_text(back.error());
        // A field set and restored moves to the end of its table; compare the JSON of both.
        EXPECT_EQ(doc_text(back->doc), doc_text(doc)) << c.name;
    }
    EXPECT_EQ(doc, small_doc());
}

// Setting a field that exists drops its old entry and puts the new one at the end, rather than
// changing it in place. The table goes from current alone, to current and level, to level and
// current.
TEST(ApplyOp, SetFieldMovesTheEntry) {
    const EditSchema schema = small_schema();
    StudioDoc doc = small_doc();
    // A null table counts as an empty one.
    doc.entities[2] = StudioEntity{"c", std::nullopt, {{"Health", DataValue()}}};
    auto first = apply_op(doc, op::SetField{"c", "Health", "current", DataValue(500.0)}, schema);
    ASSERT_TRUE(first);
    auto second =
        apply_op(first->doc, op::SetField{"c", "Health", "level", DataValue(3.0)}, schema);
    ASSERT_TRUE(second);
    // This second write to current is the one under test: the entry with 500.0 must be gone and
    // the new one must stand after level.
    auto third =
        apply_op(second->doc, op::SetField{"c", "Health", "current", DataValue(7.0)}, schema);
    ASSERT_TRUE(third);
    // Compared as a value instead of as JSON text, because the order of the entries matters here.
    EXPECT_EQ(third->doc.entities[2]->components[0].value, map({{"level", 3.0}, {"current", 7.0}}));
}

// When a Transform has a rotation entry, an edit of yaw is applied as an edit of rotation that
// sets the heading and keeps the pitch. Here pitch 0.5 is stored first and yaw 1.0 after it, so
// the op that comes back must hold both angles.
TEST(ApplyOp, HeadingRewrite) {
    const EditSchema schema = small_schema();
    StudioDoc doc = small_doc();
    auto with_rotation =
        apply_op(doc, op::SetField{"a", "Transform", "rotation", map({{"pitch", 0.5}})}, schema);
    ASSERT_TRUE(with_rotation);
    auto yaw =
        apply_op(with_rotation->doc, op::SetField{"a", "Transform", "yaw", DataValue(1.0)}, schema);
    ASSERT_TRUE(yaw);
    const auto& applied = std::get<op::SetField>(yaw->op);
    EXPECT_EQ(applied.field, "rotation");
    const DataValue& angles = *applied.value;
    // Must be a map before the lines below look up its keys; it also shows that the rotation kept
    // its form as angles.
    ASSERT_TRUE(angles.as_map());
    // A tolerance rather than equality, since angles that pass through floating-point arithmetic
    // may not come back bit for bit.
    EXPECT_NEAR(*angles.find("pitch")->as_number(), 0.5, 1e-6);
    EXPECT_NEAR(*angles.find("yaw")->as_number(), 1.0, 1e-6);
    // Without a rotation entry the yaw stays a yaw edit.
    auto plain = apply_op(doc, op::SetField{"a", "Transform", "yaw", DataValue(1.0)}, schema);
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::get<op::SetField>(plain->op).field, "yaw");
}

// Entity d names a twice and c once inside a list of lists, while b names a directly, so the
// rename must reach three places in two entities.
TEST(ApplyOp, RenameRewritesReferencesAtAnyDepth) {
    const EditSchema schema = small_schema();
    StudioDoc doc = small_doc();
    doc.entities.emplace_back(
        StudioEntity{"d",
                     std::nullopt,
                     {{"Link", map({{"targets", list({list({DataValue("a"), DataValue("c")}),
                                                      list({DataValue("a")})})}})}}});
    auto renamed = apply_op(doc, op::Rename{"a", "x"}, schema);
    ASSERT_TRUE(renamed) << issue_text(renamed.error());
    EXPECT_EQ(*renamed->doc.entities[1]->components[0].value.find("target"), DataValue("x"));
    // Only the two ids equal to a change; c and the nesting stay as they were.
    EXPECT_EQ(*renamed->doc.entities[3]->components[0].value.find("targets"),
              list({list({DataValue("x"), DataValue("c")}), list({DataValue("x")})}));
    // The entities no reference touched are shared with the old document.
    EXPECT_TRUE(renamed->doc.entities[2].shares(doc.entities[2]));
    // A nested reference keeps the entity from being removed.
    auto removed = apply_op(doc, op::RemoveEntity{"c"}, schema);
    ASSERT_FALSE(removed);
    // The path stops at the field and does not say which inner list holds c, the same form
    // find_reference builds.
    EXPECT_EQ(removed.error(), (Issue{"d.Link.targets", "refers to \"c\""}));
}

// Ids held in records, both in a record field and in a list of records, must block a removal and
// follow a rename. The test adds a Route kind to its own copy of the schema to get such fields.
TEST(ApplyOp, IdsInsideRecords) {
    EditSchema schema = small_schema();
    // Declares at before wait, while `first` below is given wait before at, which lets the
    // comparison after the rename see that the given order is kept.
    const FieldType stop =
        FieldType::record({schema::field("at", FieldType::entity(), Value::entity(std::nullopt)),
                           schema::field("wait", FieldType::number(), Value::number(0))});
    schema.kinds["Route"] = {
        schema::field("first", stop, Value::list({})),
        schema::field("stops", FieldType::list(stop, 8), Value::list({})),
    };
    StudioDoc doc = small_doc();
    // Adding through apply_op also shows that nested tables with ids are accepted. With no
    // position given, the entity lands at the end, where back() finds it later.
    auto added = apply_op(
        doc,
        op::AddEntity{{"bus",
                       std::nullopt,
                       {{"Route", map({{"first", map({{"wait", 1.0}, {"at", DataValue("c")}})},
                                       {"stops", list({map({{"at", DataValue("b")}}),
                                                       map({{"at", DataValue("c")}})})}})}}},
                      std::nullopt},
        schema);
    ASSERT_TRUE(added) << issue_text(added.error());
    doc = added->doc;

    // c is named by both `first` and the second stop; the refusal reports `first`, the earlier
    // entry of the table.
    auto removed = apply_op(doc, op::RemoveEntity{"c"}, schema);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), (Issue{"bus.Route.first", "refers to \"c\""}));
    // b appears in this Route only in the first stop, so the refusal has to come from within the
    // list of records.
    auto stop_removed = apply_op(doc, op::RemoveEntity{"b"}, schema);
    ASSERT_FALSE(stop_removed);
    EXPECT_EQ(stop_removed.error(), (Issue{"bus.Route.stops", "refers to \"b\""}));

    auto renamed = apply_op(doc, op::Rename{"c", "depot"}, schema);
    ASSERT_TRUE(renamed) << issue_text(renamed.error());
    const DataValue& route = renamed->doc.entities.back()->components[0].value;
    EXPECT_EQ(*route.find("first"), map({{"wait", 1.0}, {"at", DataValue("depot")}}));
    // The stop at b is untouched and only the second one follows the rename.
    EXPECT_EQ(*route.find("stops"),
              list({map({{"at", DataValue("b")}}), map({{"at", DataValue("depot")}})}));
}

// The limit is on the number of maps, so a full document refuses a new id but still accepts new
// content for an id it has.
TEST(ApplyOp, MapLimit) {
    const EditSchema schema = small_schema();
    StudioDoc doc = small_doc();
    const DataValue small = map({{"size", list({1.0, 1.0})}});
    // The condition looks at the number of maps and not at `i`, so those the fixture already holds
    // count toward the limit. The keys x0, x1 and so on are written straight into the document,
    // without going through apply_op.
    for (int i = 0; doc.maps.size() < max_maps; ++i) doc.maps["x" + std::to_string(i)] = small;
    auto extra = apply_op(doc, op::SetMap{"new", small}, schema);
    ASSERT_FALSE(extra);
    EXPECT_EQ(extra.error(), (Issue{"maps/new.json", "a game has at most 64 maps"}));
    // m is one of the fixture's maps, so this replaces an entry and the count stays at the limit.
    EXPECT_TRUE(apply_op(doc, op::SetMap{"m", small}, schema));
}

}  // namespace
}  // namespace morva::studio
