/*
 * Checks that edits can be undone, redone and worked out from two documents. apply_op takes a
 * document and an op and yields either a new document with an inverse op, or an issue. record_op
 * files an applied edit, and undo_step and redo_step hand back the next document, which the caller
 * has to store before taking another step. Some diff tests compare exact op lists, because order
 * matters, and others replay the list through apply_op to show that each op is accepted in turn.
 * The last test covers writing a document into a manifest.
 */
#include <gtest/gtest.h>

#include <random>

#include "dravo/dravo-package/action_def.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-studio/doc_diff.h"
#include "morva/morva-studio/doc_tables.h"
#include "morva/morva-studio/history.h"
#include "morva/morva-studio/tests/edit_fixture.h"

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using namespace testing;

// Targets "c", the one entity of small_doc that has a Health component.
StudioOp set_level(double level) { return op::SetField{"c", "Health", "level", DataValue(level)}; }

// Finds "c" by position, so it holds only while "c" is the third entity and Health its first
// component. An absent level gives 0, which lies outside the field's 1..10 and so can stand for
// "not set". A level that is present must be a number.
double level_of(const StudioDoc& doc) {
    const DataValue* level = doc.entities[2]->components[0].value.find("level");
    return level ? *level->as_number() : 0;
}

TEST(EditHistory, BoundAndOrder) {
    const EditSchema schema = small_schema();
    EditHistory history;
    StudioDoc doc = small_doc();
    // 201 edits are one more than the history keeps. The levels run 2, 3 and so on to 10, then 1
    // and round again, so each is within 1..10 and differs from the one before.
    for (int i = 1; i <= 201; ++i) {
        auto applied = apply_op(doc, set_level(1 + i % 10), schema);
        ASSERT_TRUE(applied);
        record_op(history, *applied);
        doc = applied->doc;
    }
    EXPECT_EQ(history.undo.size(), undo_limit);
    // Each undo is applied to the result of the last one, so the document is fed back in every
    // time.
    for (int i = 0; i < 200; ++i) {
        auto step = undo_step(history, doc, schema);
        ASSERT_TRUE(std::holds_alternative<AppliedEdit>(step)) << i;
        doc = std::get<AppliedEdit>(step).doc;
    }
    // The oldest edit can no longer be undone: its level stays.
    EXPECT_TRUE(std::holds_alternative<NothingToDo>(undo_step(history, doc, schema)));
    // The edit that dropped out is the first, which set 1 + 1 % 10 = 2. Undoing the second edit
    // therefore returns to 2, not to the 0 of a fresh document.
    EXPECT_EQ(level_of(doc), 2);
    // The step that found nothing to do added no redo entry.
    EXPECT_EQ(history.redo.size(), 200u);
}

TEST(EditHistory, RedoAndNewEdits) {
    const EditSchema schema = small_schema();
    EditHistory history;
    StudioDoc doc = small_doc();
    for (double level : {3.0, 4.0}) {
        auto applied = apply_op(doc, set_level(level), schema);
        record_op(history, *applied);
        doc = applied->doc;
    }
    // The level goes from 4 to 3 and then to absent, because the inverse of the first set takes
    // the field away again.
    for (int i = 0; i < 2; ++i) doc = std::get<AppliedEdit>(undo_step(history, doc, schema)).doc;
    EXPECT_EQ(level_of(doc), 0);
    for (int i = 0; i < 2; ++i) doc = std::get<AppliedEdit>(redo_step(history, doc, schema)).doc;
    EXPECT_EQ(level_of(doc), 4);
    // Each redo puts its entry back on the undo stack, which is now as long as before the two
    // undos.
    EXPECT_EQ(history.undo.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<NothingToDo>(redo_step(history, doc, schema)));
    // This undo leaves one entry to redo, so the last check has something to lose: after a new
    // edit the undone 4 no longer follows from the document and is dropped.
    doc = std::get<AppliedEdit>(undo_step(history, doc, schema)).doc;
    auto applied = apply_op(doc, set_level(9), schema);
    record_op(history, *applied);
    EXPECT_TRUE(history.redo.empty());
}

TEST(EditHistory, AStepThatNoLongerAppliesLosesItsEntry) {
    const EditSchema schema = small_schema();
    EditHistory history;
    StudioDoc doc = small_doc();
    auto level = apply_op(doc, set_level(5), schema);
    record_op(history, *level);
    auto added = apply_op(level->doc, op::AddEntity{{"n", std::nullopt, {}}, std::nullopt}, schema);
    record_op(history, *added);
    // Someone else removes the entity: the undo of its addition no longer applies.
    auto removed = apply_op(added->doc, op::RemoveEntity{"n"}, schema);
    // The removal is not recorded, so the top of the undo stack is still the addition, whose
    // inverse removes "n" a second time.
    doc = removed->doc;
    auto step = undo_step(history, doc, schema);
    ASSERT_TRUE(std::holds_alternative<Issue>(step));
    EXPECT_EQ(std::get<Issue>(step), (Issue{"n", "no entity \"n\""}));
    // The failed entry is dropped, not moved to redo. Left on the undo stack, it would block the
    // older edits beneath it.
    EXPECT_TRUE(history.redo.empty());
    // The next undo takes the edit below it.
    auto next = undo_step(history, doc, schema);
    ASSERT_TRUE(std::holds_alternative<AppliedEdit>(next));
    EXPECT_EQ(level_of(std::get<AppliedEdit>(next).doc), 0);
}

TEST(DocDiff, Cases) {
    const EditSchema schema = small_schema();
    const StudioDoc base = small_doc();
    EXPECT_TRUE(diff_docs(base, base, schema).empty());
    EXPECT_TRUE(diff_docs(base, StudioDoc(base), schema).empty());

    StudioDoc pins = base;
    // The major version differs, so the pin is replaced whole, and its settings travel inside the
    // new pin instead of as separate setting ops.
    pins.blocks[0] = BlockPin{"zone", map({{"size", 1.0}}), 2};
    EXPECT_EQ(diff_docs(base, pins, schema),
              (std::vector<StudioOp>{op::UnpinBlock{"zone"},
                                     op::PinBlock{pins.blocks[0], std::nullopt}}));

    StudioDoc settings = base;
    // With the version unchanged, settings are compared one by one. The missing radius becomes an
    // op without a value, which clears the setting.
    settings.blocks[0].settings = map({});
    EXPECT_EQ(diff_docs(base, settings, schema),
              (std::vector<StudioOp>{op::SetBlockSetting{"zone", "radius", std::nullopt}}));

    // 1 and 1.0 are one number; fields in another order are the same component.
    StudioDoc same = base;
    same.entities[0] = StudioEntity{
        "a", std::nullopt, {{"Transform", map({{"position", list({1.0, 2.0, 3.0})}})}}};
    EXPECT_TRUE(diff_docs(base, same, schema).empty());

    // Two NaNs count as equal.
    StudioDoc nan_a = base;
    // NaN is not equal to itself under ==, so a plain comparison would report a change between
    // identical documents. A copy is tried first, then an entity built separately.
    nan_a.entities[2] =
        StudioEntity{"c", std::nullopt, {{"Health", map({{"current", std::nan("")}})}}};
    EXPECT_TRUE(diff_docs(nan_a, StudioDoc(nan_a), schema).empty());
    StudioDoc nan_b = nan_a;
    nan_b.entities[2] =
        StudioEntity{"c", std::nullopt, {{"Health", map({{"current", std::nan("")}})}}};
    EXPECT_TRUE(diff_docs(nan_a, nan_b, schema).empty());

    // A renamed entity arrives before the old one leaves.
    StudioDoc renamed = base;
    // Entities are matched by id, so a new id reads as one entity added and one removed, not as a
    // Rename op.
    renamed.entities[2] = StudioEntity{"d", std::nullopt, {{"Health", map({})}}};
    EXPECT_EQ(diff_docs(base, renamed, schema),
              (std::vector<StudioOp>{op::AddEntity{*renamed.entities[2], std::nullopt},
                                     op::RemoveEntity{"c"}}));

    // An entity and the one that refers to it: the referrer leaves first.
    StudioDoc both = base;
    // Drops "a" and "b" and keeps "c". The Link of "b" targets "a", so "b" goes first although "a"
    // stands earlier in the document.
    both.entities.erase(both.entities.begin(), both.entities.begin() + 2);
    EXPECT_EQ(diff_docs(base, both, schema),
              (std::vector<StudioOp>{op::RemoveEntity{"b"}, op::RemoveEntity{"a"}}));

    StudioDoc gone = base;
    gone.tables.clear();
    gone.scripts.clear();
    // Clearing the maps adds no op to the expected list, because the diff does not cover them.
    gone.maps.clear();
    gone.name = "Other";
    EXPECT_EQ(diff_docs(base, gone, schema),
              (std::vector<StudioOp>{op::SetTables{{{"quest_list", std::nullopt}}},
                                     op::SetScript{"server/main.luau", std::nullopt},
                                     op::SetManifest{"name", DataValue("Other")}}));

    StudioDoc entity = base;
    // The folder goes from "room" to none and Link gives way to Zone. The new component is added
    // before the old one is removed.
    entity.entities[1] = StudioEntity{"b", std::nullopt, {{"Zone", map({{"radius", 2.0}})}}};
    EXPECT_EQ(
        diff_docs(base, entity, schema),
        (std::vector<StudioOp>{op::SetFolder{"b", std::nullopt},
                               op::AddComponent{"b", "Zone", map({{"radius", 2.0}}), std::nullopt},
                               op::RemoveComponent{"b", "Link"}}));
}

// "lobby" needs "zone": each unpin comes before any pin that would need its block and before
// the unpins of the blocks it needs, so every op of the diff applies.
TEST(DocDiff, UnpinsGoWhereTheBlocksNeedsLetThem) {
    EditSchema schema = small_schema();
    // Raises the schema's zone to major 2, so zone2 matches the schema and zone1 is an older pin
    // still held by a document.
    schema.blocks["zone"].major = 2;
    const BlockPin zone1{"zone", map({{"radius", 5.0}}), 1};
    const BlockPin zone2{"zone", map({{"radius", 5.0}}), 2};
    const BlockPin lobby{"lobby", map({}), 1};
    struct Case {
        const char* name;
        std::vector<BlockPin> from;
        std::vector<BlockPin> to;
        std::vector<StudioOp> ops;
    };
    // In the first case zone is unpinned while lobby is not yet there to need it, and lobby may
    // then be pinned before zone returns. In the second, lobby leaves first although zone stands
    // first in the document.
    const Case cases[] = {
        {"a new pin that needs a re-pinned block",
         {zone1},
         {lobby, zone2},
         {op::UnpinBlock{"zone"}, op::PinBlock{lobby, std::nullopt},
          op::PinBlock{zone2, std::nullopt}}},
        {"two removed pins, the needed one first in the document",
         {zone2, lobby},
         {},
         {op::UnpinBlock{"lobby"}, op::UnpinBlock{"zone"}}},
    };
    for (const Case& c : cases) {
        StudioDoc from = small_doc();
        from.entities.clear();
        from.blocks = c.from;
        StudioDoc to = from;
        to.blocks = c.to;
        const std::vector<StudioOp> ops = diff_docs(from, to, schema);
        EXPECT_EQ(ops, c.ops) << c.name;
        StudioDoc replayed = from;
        // Applying each op to the result of the one before tests the order itself: the right ops
        // in a wrong order would stop at the first refusal.
        for (const StudioOp& edit : ops) {
            auto applied = apply_op(replayed, edit, schema);
            ASSERT_TRUE(applied) << c.name << ": " << dravo::studio::op_to_json(edit) << ": "
                                 << issue_text(applied.error());
            replayed = applied->doc;
        }
        EXPECT_EQ(doc_text(replayed), doc_text(to)) << c.name;
    }
}

// Random edits of every kind on the small document: a refused edit changes nothing, an
// accepted one is undone by its inverse, and the diff of two documents replays one into the
// other.
TEST(DocDiff, GeneratedEdits) {
    const EditSchema schema = small_schema();
    // The fixed seed gives the same draws on each run, so a failure can be repeated.
    std::mt19937 random(5);
    // Gives 0 to n - 1, and n must not be 0.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto any_id = [&](const StudioDoc& doc) {
        // The test for an empty document comes first, so pick is not called with 0. Otherwise one
        // draw in eight gives "zz", an id that no document here holds, to try edits on a missing
        // entity.
        return doc.entities.empty() || pick(8) == 0 ? std::string("zz")
                                                    : doc.entities[pick(doc.entities.size())]->id;
    };
    // The diff appends the entities and pins it adds and leaves maps out.
    const auto comparable = [](StudioDoc doc) {
        doc.maps.clear();
        std::stable_sort(doc.entities.begin(), doc.entities.end(),
                         [](const auto& x, const auto& y) { return x->id < y->id; });
        std::stable_sort(doc.blocks.begin(), doc.blocks.end(),
                         [](const auto& x, const auto& y) { return x.name < y.name; });
        return doc_text(doc);
    };
    for (int round = 0; round < 60; ++round) {
        StudioDoc start = small_doc();
        StudioDoc doc = start;
        for (int step = 0; step < 12; ++step) {
            // Stays as the edit when case 5 draws "a" and assigns nothing.
            StudioOp edit = op::SetFolder{"zz", std::nullopt};
            switch (pick(14)) {
                case 0:
                    // Draws 0 to 11 against a range of 1..10, on entities that may have no Health
                    // at all.
                    edit =
                        op::SetField{any_id(doc), "Health", "level", DataValue(double(pick(12)))};
                    break;
                case 1:
                    edit = op::SetField{any_id(doc), "Transform", "position",
                                        list({double(pick(5)), 0.5, -1.0})};
                    break;
                case 2:
                    // With six ids for up to twelve steps, an added id can already be taken. The
                    // index, when given, runs from 0 to 4 and can lie past the end of the list.
                    edit = op::AddEntity{
                        {"e" + std::to_string(pick(6)),
                         pick(2) ? std::optional<std::string>("f") : std::nullopt,
                         {{"Health", map({{"current", double(pick(100))}})}}},
                        pick(2) ? std::optional<dravo::studio::Index>(pick(5)) : std::nullopt};
                    break;
                case 3:
                    edit = op::RemoveEntity{any_id(doc)};
                    break;
                case 4:
                    edit = op::AddComponent{any_id(doc), "Label", map({{"text", DataValue("hi")}}),
                                            std::nullopt};
                    break;
                case 5:
                    // The diff removes entities in document order, so a renamed entity that
                    // another renamed one refers to could not leave first: "a" keeps its id.
                    if (const std::string id = any_id(doc); id != "a") {
                        // Only four new names exist, so a rename can meet an id already in use.
                        edit = op::Rename{id, "r" + std::to_string(pick(4))};
                    }
                    break;
                case 6:
                    edit = op::SetFolder{any_id(doc),
                                         pick(2) ? std::optional<std::string>("g") : std::nullopt};
                    break;
                case 7:
                    edit =
                        op::SetScript{"client/s" + std::to_string(pick(3)) + ".luau",
                                      pick(3) ? std::optional<std::string>("--x") : std::nullopt};
                    break;
                case 9:
                    edit = op::RemoveComponent{any_id(doc), pick(2) ? "Health" : "Link"};
                    break;
                case 10:
                    // Rewards run to 1999 against a limit of 1000, and one draw in three removes
                    // the table instead.
                    edit = op::SetTables{
                        {{"quest_list", pick(3) ? std::optional<DataList>(DataList{
                                                      map({{"reward", double(pick(2000))}})})
                                                : std::nullopt}}};
                    break;
                case 11:
                    // "lobby" needs "zone": a document that pins it without "zone" could not be
                    // reached by the diff, which pins first and unpins last.
                    edit = pick(2) ? StudioOp(op::PinBlock{{"lobby", DataValue(), 1}, pick(3)})
                                   : StudioOp(op::UnpinBlock{"lobby"});
                    break;
                case 12:
                    edit = op::SetManifest{"name", DataValue(pick(2) ? " Other " : "")};
                    break;
                case 13:
                    // Maps exercise only the edit and its inverse, since the comparison after the
                    // replay leaves them out.
                    edit = op::SetMap{"m" + std::to_string(pick(2)),
                                      pick(2) ? std::optional<DataValue>(map(
                                                    {{"size", list({1.0, double(1 + pick(3))})}}))
                                              : std::nullopt};
                    break;
                default:
                    // Also takes a draw of 8, the one value without a case of its own. The radius
                    // runs from 0 to 59 and so crosses the setting's limit of 50.
                    edit = op::SetBlockSetting{"zone", "radius", DataValue(double(pick(60)))};
            }
            const std::string before = doc_text(doc);
            auto applied = apply_op(doc, edit, schema);
            if (!applied) {
                EXPECT_EQ(doc_text(doc), before);
                continue;
            }
            // The inverse is tried at once, on the very document its edit produced, and has to
            // restore the text taken before the edit.
            auto back = apply_op(applied->doc, applied->inverse, schema);
            ASSERT_TRUE(back) << dravo::studio::op_to_json(edit) << ": "
                              << issue_text(back.error());
            EXPECT_EQ(doc_text(back->doc), before) << dravo::studio::op_to_json(edit);
            doc = applied->doc;
        }
        // A single diff has to cover all the accepted edits of the round, up to twelve, starting
        // from the untouched fixture.
        StudioDoc replayed = start;
        for (const StudioOp& edit : diff_docs(start, doc, schema)) {
            auto applied = apply_op(replayed, edit, schema);
            ASSERT_TRUE(applied) << dravo::studio::op_to_json(edit) << ": "
                                 << issue_text(applied.error()) << "\nfrom " << doc_text(start)
                                 << "\nto " << doc_text(doc);
            replayed = applied->doc;
        }
        EXPECT_EQ(comparable(replayed), comparable(doc));
        // The diff ignores the order of entities and pins as well as maps, so it is empty even
        // where the plain texts of the two documents differ.
        EXPECT_TRUE(diff_docs(doc, replayed, schema).empty());
    }
}

TEST(ManifestFromDoc, KeepsTableOrderAndOtherKeys) {
    dravo::package::Manifest manifest;
    manifest.name = "Old";
    manifest.tick_hz = 45;
    // The manifest lists "b" then "a", while the document below has "b" and "c". The result is
    // "b", "c": "b" keeps its place, "a" goes because the document lacks it, and "c" is appended.
    manifest.tables = {{"b", {}}, {"a", {}}};
    StudioDoc doc = small_doc();
    doc.tables.clear();
    doc.tables["b"] = DataList{map({})};
    doc.tables["c"] = DataList{};
    // A document holds actions as a table like the others, but a manifest keeps them in a list of
    // their own, so they do not count among its tables below.
    doc.tables["actions"] =
        DataList{dravo::package::action_to_table(dravo::package::new_action("jump"))};
    // An issue comes back only on failure, so false means success. The name and pins are taken
    // from the document, while tick_hz keeps the manifest's 45.
    EXPECT_FALSE(manifest_from_doc(manifest, doc));
    EXPECT_EQ(manifest.name, "Game");
    EXPECT_EQ(manifest.tick_hz, 45u);
    EXPECT_EQ(manifest.blocks, doc.blocks);
    ASSERT_EQ(manifest.tables.size(), 2u);
    EXPECT_EQ(manifest.tables[0].name, "b");
    EXPECT_EQ(manifest.tables[1].name, "c");
    ASSERT_EQ(manifest.actions.size(), 1u);
    EXPECT_EQ(manifest.actions[0].id, "jump");
    // A row that does not read refuses the manifest with its issue.
    doc.tables["items"] = DataList{DataValue(3.0)};
    const auto issue = manifest_from_doc(manifest, doc);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->path, "items[0]");
}

}  // namespace
}  // namespace morva::studio
