/*
 * Follows a stock layout from request text to entities in the scene. The plain tests feed JSON to
 * the request reader, walk the built-in layouts, and call the turning and placing functions on
 * small inputs. PlacementTest then runs whole placements against a session: each one either adds
 * the layout's entities under a single new version or is refused with a text. The last test enters
 * through the request handler, where the sender must be an admitted editor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dravo/dravo-stock3d/builtin.h"
#include "dravo/dravo-stock3d/lookups.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "dravo/dravo-studio/layouts/layout_request.h"
#include "dravo/dravo-studio/layouts/placement.h"
#include "dravo/dravo-studio/layouts/stock_layouts.h"
#include "dravo/dravo-studio/tests/session_fixture.h"

namespace dravo::studio {
namespace {

using namespace testing;

TEST(LayoutRequest, Reading) {
    struct Case {
        const char* text;
        std::optional<LayoutRequest> request;
        const char* error;
    };
    // Columns are one-based and give the last character read when the fault shows. A missing field
    // shows only at the closing brace, here column 57, while an unknown or duplicate key shows at
    // the end of the key, before its value. The accepted cases prove that keys may come in another
    // order, that the op's value isn't checked by this reader (7 passes), and that an array works
    // if it gives the five values in field order.
    const Case cases[] = {
        {R"({"op":"place_stock_layout","layout":"damson_gatehouse","instance":"north","position":[1,2.5,-3],"yaw":1.5})",
         LayoutRequest{"damson_gatehouse", "north", {1, 2.5, -3}, 1.5}, nullptr},
        {R"({"yaw":0,"position":[0,0,0],"instance":"a","layout":"l","op":7})",
         LayoutRequest{"l", "a", {0, 0, 0}, 0}, nullptr},
        {R"(["place_stock_layout","l","a",[0,0,0],2])", LayoutRequest{"l", "a", {0, 0, 0}, 2},
         nullptr},
        {R"({"op":"x","layout":"l","instance":"a","position":[0,0,0]})", std::nullopt,
         "missing field `yaw` at line 1 column 57"},
        {R"({"op":"x","layout":"l","instance":"a","position":[0,0],"yaw":0})", std::nullopt,
         "position: invalid length 2, expected an array of length 3 at line 1 column 54"},
        {R"({"op":"x","layout":"l","instance":"a","position":[0,"1",0],"yaw":0})", std::nullopt,
         "position[1]: invalid type: string \"1\", expected f64 at line 1 column 55"},
        {R"({"op":"x","layout":"l","instance":"a","position":{},"yaw":0})", std::nullopt,
         "position: invalid type: map, expected an array of length 3 at line 1 column 51"},
        {R"({"op":"x","layout":5})", std::nullopt,
         "layout: invalid type: integer `5`, expected a string at line 1 column 20"},
        {R"({"op":"x","layout":"l","extra":1})", std::nullopt,
         "unknown field `extra`, expected one of `op`, `layout`, `instance`, `position`, `yaw` at "
         "line 1 column 30"},
        {R"({"op":"x","op":"y"})", std::nullopt, "duplicate field `op` at line 1 column 14"},
        {R"("place")", std::nullopt,
         "invalid type: string \"place\", expected struct LayoutRequest at line 1 column 7"},
        {R"(["a"])", std::nullopt,
         "invalid length 1, expected struct LayoutRequest with 5 elements at line 1 column 5"},
        {R"({"op":"x",)", std::nullopt, "EOF while parsing an object at line 1 column 10"},
    };
    for (const Case& c : cases) {
        auto read = read_layout_request(c.text);
        if (c.request) {
            ASSERT_TRUE(read) << c.text << ": " << read.error();
            EXPECT_EQ(*read, *c.request) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error(), c.error) << c.text;
        }
    }
    // Here the op's name decides. Space around the object and other keys are fine, but text after
    // the object, different letter case, an op that isn't a string and the array form give false,
    // although the reader above takes an array.
    EXPECT_TRUE(is_layout_request(R"( {"x":[1],"op":"place_stock_layout"} )"));
    EXPECT_FALSE(is_layout_request(R"({"op":"place_stock_layout"} x)"));
    EXPECT_FALSE(is_layout_request(R"({"op":"Place_stock_layout"})"));
    EXPECT_FALSE(is_layout_request(R"({"op":1})"));
    EXPECT_FALSE(is_layout_request(R"(["place_stock_layout"])"));
}

TEST(StockLayouts, TheNineLayouts) {
    // requires_blocks is compared in order, and pieces names only some of the ids that must be
    // present.
    struct Row {
        const char* id;
        std::vector<std::string> requires_blocks;
        std::size_t entities;
        std::size_t marks;
        std::vector<const char*> pieces;
    };
    const Row rows[] = {
        {"alderstep_station",
         {"stock3d", "puzzles"},
         85,
         2,
         {"leaf-west", "leaf-east", "reader-west", "reader-east", "bay-parking"}},
        {"beechglass_stream_path", {"stock3d"}, 74, 1, {"bridge", "ford"}},
        {"cloudcup_spring_route", {"stock3d", "lighting"}, 88, 1, {"inner-gate", "upper-stair"}},
        {"damson_castle_ward",
         {"stock3d", "puzzles", "lighting"},
         95,
         1,
         {"winch", "leaf-west", "leaf-east", "ward-stair", "gallery"}},
        {"damson_gatehouse",
         {"stock3d", "puzzles"},
         19,
         2,
         {"approach", "winch", "ward-stair", "battlement", "entry"}},
        {"everyday_apartment",
         {"stock3d"},
         61,
         1,
         {"entry-door", "sofa", "coffee-table", "sink-unit", "desk-chair"}},
        {"margin_geometry_classroom", {"stock3d"}, 40, 2, {"mark-geometry", "board-geometry"}},
        {"morrowfin_berth",
         {"stock3d", "drag", "lighting"},
         80,
         5,
         {"entry", "collar", "service", "watch", "cask", "rack", "stow", "stowed-cask"}},
        {"saffron_wake_quay",
         {"stock3d", "drag", "lighting"},
         64,
         2,
         {"bale", "brow", "cradle", "stowed-bale"}},
    };
    // Only the counts are compared here, and the loop then looks up each row's id, so an added
    // layout fails the test until it gets a row.
    ASSERT_EQ(stock_layout_ids().size(), std::size(rows));
    const auto& library = stock3d::stock3d_library();
    ASSERT_TRUE(library) << library.error();
    // Every model and material a layout names is in the built-in stock library.
    const auto stock_name = [&](const StudioEntity& entity, std::string_view kind) -> std::string {
        for (const auto& c : entity.components) {
            if (c.name != kind) continue;
            // A component without a text name gives "(no name)", which still goes to the library
            // lookup. Only an empty result, meaning no such component, makes the callers skip it.
            const auto* name = c.value.find("name");
            return name && name->as_string() ? *name->as_string() : "(no name)";
        }
        return {};
    };
    for (const Row& row : rows) {
        const auto text = stock_layout_text(row.id);
        ASSERT_TRUE(text) << row.id;
        auto layout = read_layout_file(*text);
        ASSERT_TRUE(layout) << row.id << ": " << layout.error();
        EXPECT_EQ(layout->requires_blocks, row.requires_blocks) << row.id;
        EXPECT_EQ(layout->entities.size(), row.entities) << row.id;
        std::set<std::string> ids;
        std::size_t marks = 0;
        for (const StudioEntity& entity : layout->entities) {
            // insert gives false for a repeated id. Placing puts the same prefix on the ids of a
            // layout, so ids that differ here still differ in the scene.
            EXPECT_TRUE(ids.insert(entity.id).second) << row.id << " " << entity.id;
            // An instance has at most 32 characters, so with the hyphen the longest placed id is
            // 32 + 1 + 18 = 51 characters.
            EXPECT_LE(entity.id.size(), 18u) << entity.id;
            EXPECT_EQ(entity.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos);
            const bool transform = std::any_of(entity.components.begin(), entity.components.end(),
                                               [](const auto& c) { return c.name == "Transform"; });
            EXPECT_TRUE(transform) << entity.id;
            // The bool adds 0 or 1. As an entity must have a Transform, a single component means a
            // bare Transform, and that is what counts as a mark.
            marks += entity.components.size() == 1;
            if (const std::string model = stock_name(entity, "Model"); !model.empty()) {
                EXPECT_TRUE(stock3d::stock_model_by_id(*library, model)) << row.id << " " << model;
            }
            if (const std::string material = stock_name(entity, "Material"); !material.empty()) {
                EXPECT_TRUE(stock3d::stock_material_by_id(*library, material))
                    << row.id << " " << material;
            }
        }
        EXPECT_EQ(marks, row.marks) << row.id;
        for (const char* piece : row.pieces)
            EXPECT_TRUE(ids.contains(piece)) << row.id << " " << piece;
    }
    EXPECT_FALSE(stock_layout_text("Damson_gatehouse"));
}

TEST(StockLayouts, VectorsAndPlacementChecks) {
    DataValue v(DataList{1.0, 2.0, 3.0});
    // The second and third arguments act as cosine and sine, so 0 and 1 make a quarter turn: x
    // becomes 1*0 + 3*1 + 10 = 13, y stays 2, and z becomes -1*1 + 3*0 = -1. The value is changed
    // in place, and an empty result means success.
    EXPECT_FALSE(transform_layout_vector(v, 0, 1, {10, 0, 0}));
    EXPECT_EQ(v, DataValue(DataList{13.0, 2.0, -1.0}));
    DataValue text("x");
    EXPECT_EQ(transform_layout_vector(text, 1, 0, {}), "expected a vector");
    DataValue two(DataList{1.0, 2.0});
    EXPECT_EQ(transform_layout_vector(two, 1, 0, {}), "expected three coordinates");
    DataValue far(DataList{1e39, 0.0, 0.0});
    EXPECT_EQ(transform_layout_vector(far, 1, 0, {}), "layout coordinates exceed the world range");

    // Has a position but no yaw, so the checks on instance, position and angle can fail only on
    // the arguments, and the last loop reads a yaw that placing itself added.
    const std::vector<StudioEntity> one{
        {"e",
         std::nullopt,
         {{"Transform", DataValue(DataMap{{"position", DataValue(DataList{0.0, 0.0, 0.0})}})}}}};
    // In turn: too short, upper case, an underscore, letters outside ASCII, and 33 characters, one
    // over the limit. The name after the loop has exactly 32.
    for (const char* bad :
         {"", "Abc", "a_b", "\xc3\xa9t\xc3\xa9", "123456789012345678901234567890123"}) {
        auto placed = place_layout_entities(one, bad, {0, 0, 0}, 0);
        ASSERT_FALSE(placed) << bad;
        EXPECT_EQ(placed.error(),
                  "instance must be 1\u201332 lowercase ASCII letters, digits or hyphens");
    }
    EXPECT_TRUE(place_layout_entities(one, "12345678901234567890123456789012", {0, 0, 0}, 0));
    for (double bad : {std::nan(""), double(INFINITY)}) {
        EXPECT_EQ(place_layout_entities(one, "a", {0, bad, 0}, 0).error(),
                  "layout position and yaw must be finite");
        EXPECT_EQ(place_layout_entities(one, "a", {0, 0, 0}, bad).error(),
                  "layout position and yaw must be finite");
    }
    // A component's value must be a map. The error names the entity by its placed id: the instance
    // a, a hyphen, then e.
    const std::vector<StudioEntity> not_a_map{{"e", std::nullopt, {{"Part", DataValue(3.0)}}}};
    EXPECT_EQ(place_layout_entities(not_a_map, "a", {0, 0, 0}, 0).error(), "a-e: invalid Part");
    const std::vector<StudioEntity> bad_yaw{
        {"e", std::nullopt, {{"Transform", DataValue(DataMap{{"yaw", DataValue("up")}})}}}};
    EXPECT_EQ(place_layout_entities(bad_yaw, "a", {0, 0, 0}, 0).error(), "expected an upright yaw");
    // The angle keeps the yaw's sign.
    for (double yaw : {7.0, -7.0}) {
        auto placed = place_layout_entities(one, "a", {0, 0, 0}, yaw);
        ASSERT_TRUE(placed);
        // One full turn is taken off, so 7 becomes about 0.717 and -7 about -0.717. Wrapping into
        // the range from 0 to two pi would turn -7 into 5.566 instead.
        const double stored = *placed->front().components[0].value.find("yaw")->as_number();
        EXPECT_NEAR(stored, std::copysign(7.0 - 6.283185307179586, yaw), 1e-12);
    }
}

class PlacementTest : public SessionTest {
  protected:
    // Calls place_stock_layout directly with sequence number 3, so these tests need no admitted
    // editor.
    StudioUpdate place(const std::string& layout, const std::string& instance,
                       std::array<double, 3> position = {0, 0, 0}, double yaw = 0) {
        return place_stock_layout(session_, 3, LayoutRequest{layout, instance, position, yaw},
                                  now_);
    }
    // Null when the id isn't in the scene. The pointer leads into the session's document, so use
    // it before the next change to the scene.
    const StudioEntity* entity(std::string_view id) {
        auto found = find_entity(session_.doc, id);
        return found ? &*session_.doc.entities[*found] : nullptr;
    }
    // A missing component gives an empty value, so a comparison fails and doesn't crash. A
    // component that is present must hold the key, since the result of find is dereferenced.
    static const DataValue& member(const StudioEntity& e, std::string_view component,
                                   std::string_view key) {
        for (const auto& c : e.components) {
            if (c.name == component) return *c.value.find(key);
        }
        static const DataValue none;
        return none;
    }
};

TEST_F(PlacementTest, TheBerth) {
    const StudioUpdate update = place("morrowfin_berth", "east", {24, 1.5, -8}, 1.57079633);
    const auto& applied = as<answer::Applied>(update);
    EXPECT_EQ(applied.seq, 3u);
    // The 80 ops share one version, though each gets an undo step of its own.
    EXPECT_EQ(applied.version, 1u);
    EXPECT_EQ(applied.ops.size(), 80u);
    EXPECT_TRUE(update.restart);
    EXPECT_EQ(update.lines.front(), "studio: placed morrowfin_berth as east (80 entities)");
    const StudioEntity* entry = entity("east-entry");
    ASSERT_TRUE(entry);
    EXPECT_EQ(member(*entry, "Transform", "position"), DataValue(DataList{24.0, 1.5, -8.0}));
    EXPECT_NEAR(*member(*entry, "Transform", "yaw").as_number(), 1.57079633, 1e-6);
    const StudioEntity* cask = entity("east-cask");
    ASSERT_TRUE(cask);
    const DataList& at = *member(*cask, "Transform", "position").as_list();
    // The quarter turn maps a local (x, y, z) to (z, y, -x). An offset of about (0.76, 0.385,
    // 0.86) becomes (0.86, 0.385, -0.76), and adding (24, 1.5, -8) gives these three numbers.
    EXPECT_NEAR(*at[0].as_number(), 24.86, 1e-3);
    EXPECT_NEAR(*at[1].as_number(), 1.885, 1e-3);
    EXPECT_NEAR(*at[2].as_number(), -8.76, 1e-3);
    // Names that link entities get the instance prefix on both sides, so the cask's kind still
    // matches what the rack accepts.
    EXPECT_EQ(member(*cask, "Draggable", "kind"), DataValue("east-survey_core"));
    EXPECT_EQ(member(*entity("east-rack"), "DropTarget", "accepts"),
              DataValue(DataList{DataValue("east-survey_core")}));
    // Starts past the package's own three entities. Those placed go into a folder named after the
    // instance.
    for (std::size_t i = 3; i < session_.doc.entities.size(); ++i) {
        EXPECT_EQ(session_.doc.entities[i]->folder, "east");
    }
    // Each placed entity is one add_entity with its position filled in.
    auto first = op_from_json(applied.ops.front());
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<op::AddEntity>(*first).at, 3u);
    EXPECT_EQ(session_.history.undo.size(), 80u);
    EXPECT_EQ(session_.state, SaveState::saving());
}

TEST_F(PlacementTest, TwoGatehousesSideBySide) {
    ASSERT_TRUE(std::holds_alternative<answer::Applied>(place("damson_gatehouse", "north").answer));
    ASSERT_TRUE(std::holds_alternative<answer::Applied>(
        place("damson_gatehouse", "south", {0, 0, 40}).answer));
    // The prefix keeps each gatehouse's wiring to itself: the north lever's id equals the north
    // leaf's input and differs from the south one's.
    EXPECT_EQ(member(*entity("north-winch"), "Lever", "id"), DataValue("north-draw_gates"));
    EXPECT_EQ(member(*entity("north-leaf-west"), "Wired", "input"), DataValue("north-draw_gates"));
    EXPECT_EQ(member(*entity("south-leaf-east"), "Wired", "input"), DataValue("south-draw_gates"));
    // The ward has no yaw of its own: it takes the placement's angle.
    EXPECT_EQ(member(*entity("north-ward"), "Transform", "yaw"), DataValue(0.0));
    EXPECT_EQ(session_.version, 2u);
    EXPECT_EQ(rejection(place("damson_gatehouse", "north")),
              "layout instance north is already in use");
    ASSERT_TRUE(
        std::holds_alternative<answer::Applied>(place("damson_gatehouse", "west-east").answer));
    // No instance called west was placed, but ids such as west-east-winch already begin with
    // west-, so the name counts as taken.
    EXPECT_EQ(rejection(place("damson_gatehouse", "west")),
              "layout instance west is already in use");
}

TEST_F(PlacementTest, Refusals) {
    EXPECT_EQ(rejection(place("castle", "a")), "unknown stock layout castle");
    EXPECT_EQ(rejection(place("damson_gatehouse", "Bad")),
              "instance must be 1\u201332 lowercase ASCII letters, digits or hyphens");
    // 1e39 is a finite double, so it passes the check for finite numbers and is stopped by the
    // range check.
    EXPECT_EQ(rejection(place("damson_gatehouse", "a", {1e39, 0, 0})),
              "layout coordinates exceed the world range");
    // Taking the block out of the document directly leaves version and history alone, so the
    // checks for zero below still speak for the refusals. The gatehouse needs stock3d too, which
    // stays.
    session_.doc.blocks.erase(
        std::remove_if(session_.doc.blocks.begin(), session_.doc.blocks.end(),
                       [](const BlockPin& pin) { return pin.name == "puzzles"; }),
        session_.doc.blocks.end());
    EXPECT_EQ(rejection(place("damson_gatehouse", "a")), "layout requires the puzzles block");
    EXPECT_EQ(session_.version, 0u);
    EXPECT_TRUE(session_.history.undo.empty());
}

TEST_F(PlacementTest, TheSceneLimit) {
    // 4077 is 4096 minus the gatehouse's 19 entities, so the last placement fits exactly. The
    // current size goes into each filler's id and keeps it unique.
    while (session_.doc.entities.size() < 4077) {
        session_.doc.entities.emplace_back(StudioEntity{
            "filler-" + std::to_string(session_.doc.entities.size()), std::nullopt, {}});
    }
    // The copy takes the one entity too many: 4078 + 19 = 4097. session_ stays at 4077 for the
    // placement that must succeed.
    StudioSession full = session_;
    full.doc.entities.emplace_back(StudioEntity{"one-more", std::nullopt, {}});
    EXPECT_EQ(
        rejection(place_stock_layout(full, 1, LayoutRequest{"damson_gatehouse", "a", {}, 0}, now_)),
        "layout would exceed the scene limit of 4096 entities");
    // The limit comes before the instance check.
    EXPECT_EQ(
        rejection(place_stock_layout(full, 1, LayoutRequest{"damson_gatehouse", "A", {}, 0}, now_)),
        "layout would exceed the scene limit of 4096 entities");
    ASSERT_TRUE(std::holds_alternative<answer::Applied>(place("damson_gatehouse", "a").answer));
    EXPECT_EQ(session_.doc.entities.size(), 4096u);
}

TEST_F(PlacementTest, ThroughTheRequestHandler) {
    admit(alice);
    const StudioUpdate update = op(
        R"({"op":"place_stock_layout","layout":"damson_gatehouse","instance":"gh","position":[0,0,0],"yaw":0})",
        9);
    EXPECT_EQ(as<answer::Applied>(update).seq, 9u);
    // Undoing a placement takes one step per entity.
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(std::holds_alternative<answer::Applied>(send(alice, request::Undo{1}).answer));
    }
    // The gatehouse has 19 entities, so 19 undos bring back the package's three.
    EXPECT_EQ(session_.doc.entities.size(), 3u);
    // Instance, position and yaw are all absent, and the first of them in field order is named.
    // Column 55 is the closing brace, and the handler puts its prefix before the reader's text.
    EXPECT_EQ(rejection(op(R"({"op":"place_stock_layout","layout":"damson_gatehouse"})")),
              "bad place_stock_layout: missing field `instance` at line 1 column 55");
}

}  // namespace
}  // namespace dravo::studio
