/*
 * Checks searches, theme counts, lookups by id and the fitting of colliders. The search and count
 * tests lean on the oddities of one small library: lab entries, a theme tag given twice, a tag
 * with a capital T and names with letters outside ASCII. The fitting test builds its own model and
 * compares each axis with a value worked out by hand.
 */
#include "dravo/dravo-stock3d/search.h"

#include <gtest/gtest.h>

#include "dravo/dravo-stock3d/lookups.h"

namespace dravo::stock3d {
namespace {

StockModel model(std::string id, std::string name, std::vector<std::string> tags,
                 StockCategory category = StockCategory::furniture) {
    StockModel m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.tags = std::move(tags);
    m.category = category;
    return m;
}

StockMaterial material(std::string id, std::vector<std::string> tags) {
    StockMaterial m;
    m.id = std::move(id);
    m.name = m.id;
    m.tags = std::move(tags);
    return m;
}

// The order of the entries is part of the expectations, since matches come back in it unless a
// name matches exactly. Adding or moving an entry can change several tests.
StockLibrary tiny() {
    StockLibrary library;
    library.models = {
        model("oak_table", "Oak dining table", {"table", "theme:neutral"}),
        model("lab_table", "Lab table", {"table", "theme:neutral"}),
        model("table", "Table", {"theme:contemporary", "theme:contemporary"}),
        model("café_chair", "Café chair", {"Theme:neutral", "theme:"}, StockCategory::props),
        model("straße_lamp", "Straße lamp – tall", {"lamp"}, StockCategory::props),
    };
    library.materials = {material("oak_boards", {"wood", "theme:neutral"}),
                         material("lab_checker", {"theme:neutral"}),
                         material("slate", {"theme:medieval"})};
    return library;
}

std::vector<std::string> ids(const std::vector<const StockModel*>& found) {
    std::vector<std::string> out;
    for (const StockModel* m : found) out.push_back(m->id);
    return out;
}

TEST(StockSearch, WordsThemesCategoriesAndOrder) {
    const StockLibrary library = tiny();
    struct Case {
        const char* name;
        StockQuery query;
        std::vector<std::string> found;
    };
    // A query word has to begin a word of the entry, so TAB finds Table and able finds nothing.
    // Lower-casing leaves ß as it is, so STRASSE becomes strasse and misses straße. The query's
    // theme is trimmed and lowered but the tags are not, so neutral doesn't match Theme:neutral.
    const Case cases[] = {
        {"everything but the lab", {}, {"oak_table", "table", "café_chair", "straße_lamp"}},
        {"word beginnings", {"oak tab", {}, {}}, {"oak_table"}},
        {"a hyphen cuts words", {"oak-table", {}, {}}, {"oak_table"}},
        {"upper case query", {"TAB", {}, {}}, {"oak_table", "table"}},
        {"no inner matches", {"able", {}, {}}, {}},
        {"exact name first", {"  Table ", {}, {}}, {"table", "oak_table"}},
        {"unicode letters are word letters", {"CAFÉ", {}, {}}, {"café_chair"}},
        {"full lower-casing", {"STRASSE", {}, {}}, {}},
        {"a dash is no letter", {"straße tall", {}, {}}, {"straße_lamp"}},
        {"theme trimmed and lowered", {"", " Neutral ", {}}, {"oak_table"}},
        {"theme tags compare as written", {"café", "neutral", {}}, {}},
        {"category", {"", {}, StockCategory::props}, {"café_chair", "straße_lamp"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(search_stock_models(library, c.query)), c.found) << c.name;
    }
    std::vector<std::string> materials;
    for (const StockMaterial* m : search_stock_materials(library, {"", "neutral", {}})) {
        materials.push_back(m->id);
    }
    EXPECT_EQ(materials, std::vector<std::string>{"oak_boards"});
}

TEST(StockSearch, ThemeCountsSkipTheLabAndCountEveryTag) {
    // The lab table and lab checker are left out, so neutral has 1 model and 1 material. A single
    // model carries the contemporary tag twice and counts 2. The tags Theme:neutral and theme: add
    // nothing.
    const std::vector<StockThemeCount> counts = stock_theme_counts(tiny());
    EXPECT_EQ(counts, (std::vector<StockThemeCount>{
                          {"contemporary", 2, 0}, {"medieval", 0, 1}, {"neutral", 1, 1}}));
    EXPECT_EQ(theme_names_of(std::vector<std::string>{"theme:", "theme:a", "themes:b", "theme:a"}),
              (std::vector<std::string_view>{"a", "a"}));
    EXPECT_TRUE(stock_text_matches("din", "x", "Oak dining table", {}));
    EXPECT_TRUE(stock_text_matches("", "x", "y", {}));
    EXPECT_TRUE(query_theme_matches({}, std::vector<std::string>{}));
}

TEST(StockLookups, IdsAndMarksCompareByteForByte) {
    StockLibrary library = tiny();
    // Unlike the searches, a lookup by id does find a lab entry. The result points into the
    // library itself, hence the comparison of addresses.
    EXPECT_EQ(stock_model_by_id(library, "lab_table"), &library.models[1]);
    EXPECT_EQ(stock_model_by_id(library, "Oak_table"), nullptr);
    EXPECT_EQ(stock_material_by_id(library, "slate"), &library.materials[2]);
    EXPECT_EQ(stock_material_by_id(library, "Slate"), nullptr);
    StockModel& m = library.models[0];
    // Two marks share a name, and the first in the list is the one returned.
    m.marks = {{"mount", {1, 2, 3}, {}}, {"mount", {4, 5, 6}, {}}};
    EXPECT_EQ(model_mark(m, "mount"), (Vec3{1, 2, 3}));
    EXPECT_FALSE(model_mark(m, "Mount"));
}

TEST(StockLookups, FittingScalesEachAxisWithFloors) {
    StockModel m;
    m.size = {2, 0, 4};  // flat in y: taken as 0.001 m
    // Each axis is scaled by target over model size. x is 2 * 4 / 2 = 4, with the sign of -4
    // dropped; z is 4 * 2 / 4 = 2; y is 0 whatever its factor and is lifted to 0.001.
    m.collider = BoxCollider{{2, 0, 4}};
    EXPECT_EQ(std::get<BoxCollider>(fit_collider_to_size(m, {-4, 0.5f, 2})).size,
              (Vec3{4, 0.001f, 2}));
    m.collider = CylinderCollider{{2, 1, 2}};
    EXPECT_EQ(std::get<CylinderCollider>(fit_collider_to_size(m, {1, 0, 1})).size,
              (Vec3{1, 0.001f, 0.5f}));
    m.size = {2, 2, 2};
    m.collider = PiecesCollider{{BoxPiece{{1, 1, 1}, {0.5f, 0.5f, 0.5f}},
                                 HullPiece{{{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}}};
    // The factors are 2, 0 and 1, and they apply to positions as well as extents. The box's half
    // extent in y is lifted to 0.001, while centres and hull points get no floor and may lie flat
    // at 0.
    const auto fitted = std::get<PiecesCollider>(fit_collider_to_size(m, {4, 0, 2}));
    const auto& box = std::get<BoxPiece>(fitted.pieces[0]);
    EXPECT_EQ(box.centre, (Vec3{2, 0, 1}));
    EXPECT_EQ(box.half_extents, (Vec3{1, 0.001f, 0.5f}));
    for (const Vec3& p : std::get<HullPiece>(fitted.pieces[1]).points) EXPECT_EQ(p.y, 0.0f);
    // Fitting returns a new collider; the model's own has to keep its values.
    EXPECT_EQ(std::get<BoxPiece>(std::get<PiecesCollider>(m.collider).pieces[0]).centre,
              (Vec3{1, 1, 1}));
    m.collider = NoCollider{};
    EXPECT_TRUE(std::holds_alternative<NoCollider>(fit_collider_to_size(m, {9, 9, 9})));
}

}  // namespace
}  // namespace dravo::stock3d
