/*
 * Tests the way from catalogue text to a loaded library, together with the piece and key parsers
 * and the cell that holds a result. The library tests build TOML from fixture tables with a few
 * fields swapped, then compare converted records or the exact failure text. Failure cases are rows
 * of input and message, so they pin both the wording and the order of the checks. The last test
 * lets two threads share one cell.
 */
#include "dravo/dravo-stock3d/load.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "dravo/dravo-stock3d/library_cell.h"
#include "dravo/dravo-stock3d/pieces/parse_piece.h"
#include "dravo/dravo-stock3d/tests/fixtures.h"

namespace dravo::stock3d {
namespace {

using testing::good_clip;
using testing::good_material;
using testing::model_text;
using testing::table;
using testing::with;

// Values reach table() as finished TOML text, which is why the colour and the generated names
// carry their own quotes. A count of 2 gives z0 and z1; 0 gives an empty string.
std::string zones(int count, const std::string& colour = "\"#c5905d\"") {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += table("[[model.zones]]",
                     {{"name", "\"z" + std::to_string(i) + "\""}, {"color", colour}});
    }
    return out;
}

// In TOML the zone and node tables attach to the latest model table, so the model's own keys have
// to come before both.
std::string model_with_zones(const std::map<std::string, std::string>& changes, int count,
                             const std::string& colour = "\"#c5905d\"") {
    return table("[[model]]", with(testing::good_model(), changes)) + zones(count, colour) +
           table("[[model.nodes]]", {{"name", "\"body\""}, {"pivot", "[0, 0, 0]"}});
}

// The second model holds a piece text that can't be parsed and still loads, because its collider
// is a cylinder. The third asks for pieces but lists none, and gets an empty collider instead of a
// failure.
TEST(StockLoad, ConvertsEveryRecord) {
    const auto library = load_stock3d_library(
        model_text({{"collider", "\"pieces\""},
                    {"pieces",
                     "[\"b 0 102 0 1350 16 495\", \"h 1110 -103 -220 1070 -103 -260 "
                     "1070 87 -260 1110 87 -220\"]"}}) +
        model_text({{"id", "\"lamp\""},
                    {"category", "\"furniture\""},
                    {"collider", "\"cylinder\""},
                    {"pieces", "[\"not a piece\"]"}}) +
        model_text({{"id", "\"empty\""}, {"collider", "\"pieces\""}}) +
        table("[[material]]", good_material()) + table("[[clip]]", good_clip()) +
        table("[[first_person_carries]]", testing::good_carry()));
    ASSERT_TRUE(library) << library.error();
    ASSERT_EQ(library->models.size(), 3u);
    const StockModel& bench = library->models[0];
    EXPECT_EQ(bench.category, StockCategory::buildings);
    const auto& pieces = std::get<PiecesCollider>(bench.collider).pieces;
    ASSERT_EQ(pieces.size(), 2u);
    const auto& box = std::get<BoxPiece>(pieces[0]);
    // Millimetres become metres: the centre 0 102 0 reads as 0, 0.102, 0 and the half extents 1350
    // 16 495 as 1.35, 0.016, 0.495.
    EXPECT_EQ(box.centre, (Vec3{0, 0.102f, 0}));
    EXPECT_EQ(box.half_extents, (Vec3{1.35f, 0.016f, 0.495f}));
    EXPECT_EQ(std::get<HullPiece>(pieces[1]).points.size(), 4u);
    // Colours are kept linear, not as sRGB: c5 is 197, 197 / 255 is about 0.7725, and the sRGB
    // curve takes that to 0.5583.
    EXPECT_NEAR(bench.zones[0].color.r, 0.5583f, 1e-4);
    EXPECT_EQ(std::get<CylinderCollider>(library->models[1].collider).size,
              (Vec3{1.75f, 0.95f, 0.6334f}));
    EXPECT_TRUE(std::get<PiecesCollider>(library->models[2].collider).pieces.empty());
    EXPECT_EQ(library->materials[0].tile_m, 2.0f);
    EXPECT_NEAR(library->materials[0].average.g, 0.2159f, 1e-4);
    const ClipKey& key = library->clips[0].keys[0];
    EXPECT_EQ(key.part, ClipPart::hand_r);
    EXPECT_EQ(key.ease, 3);
    EXPECT_EQ(key.rot[0], -39.78346f);
    EXPECT_EQ(library->carries[0].item_class, "axe");
}

// Rows with two faults fix the order of the checks: the category is judged before the zone count,
// a bad material is reported rather than the bad clip after it, and a bad key rather than the
// clip's zero length.
TEST(StockLoad, FirstFailureIsTheWholeResult) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::string bad_clip = table("[[clip]]", with(good_clip(), {{"keys", "[\"hand_r 0\"]"}}));
    const Case cases[] = {
        {"capital category", model_text({{"category", "\"Buildings\""}}),
         "model park_bench: no such category"},
        {"unknown collider", model_text({{"collider", "\"mesh\""}}),
         "model park_bench: collider is box, cylinder, pieces or none"},
        {"five zones", model_with_zones({}, 5), "model park_bench: at most 4 zones"},
        {"bad category before five zones", model_with_zones({{"category", "\"tree\""}}, 5),
         "model park_bench: no such category"},
        {"a colour without #", model_with_zones({}, 1, "\"c5905d\""),
         "model park_bench: c5905d is not a #rrggbb colour"},
        {"five digits", model_with_zones({}, 1, "\"#c5905\""),
         "model park_bench: #c5905 is not a #rrggbb colour"},
        {"past f", model_with_zones({}, 1, "\"#c5905g\""),
         "model park_bench: #c5905g is not a #rrggbb colour"},
        {"a bad piece", model_text({{"collider", "\"pieces\""}, {"pieces", "[\"b 0 0 0 1 1\"]"}}),
         "model park_bench: piece b 0 0 0 1 1 is neither `b` and 6 lengths nor `h` and 4 or "
         "more points"},
        {"a material after good models",
         model_text() + table("[[material]]", with(good_material(), {{"average", "\"grey\""}})) +
             bad_clip,
         "material lab_checker: grey is not a #rrggbb colour"},
        {"a bad key", bad_clip, "clip one_blade_idle: key hand_r 0: too short"},
        {"a bad key and no length",
         table("[[clip]]", with(good_clip(), {{"seconds", "0"}, {"keys", "[\"hand_r 0\"]"}})),
         "clip one_blade_idle: key hand_r 0: too short"},
        {"zero seconds", table("[[clip]]", with(good_clip(), {{"seconds", "0"}})),
         "clip one_blade_idle: seconds must be above 0"},
        {"negative seconds", table("[[clip]]", with(good_clip(), {{"seconds", "-1"}})),
         "clip one_blade_idle: seconds must be above 0"},
        {"no-number seconds", table("[[clip]]", with(good_clip(), {{"seconds", "nan"}})),
         "clip one_blade_idle: seconds must be above 0"},
        {"infinite seconds", table("[[clip]]", with(good_clip(), {{"seconds", "inf"}})),
         "clip one_blade_idle: seconds must be above 0"},
    };
    for (const Case& c : cases) {
        const auto library = load_stock3d_library(c.text);
        ASSERT_FALSE(library) << c.name;
        EXPECT_EQ(library.error(), c.message) << c.name;
    }
    const auto syntax = load_stock3d_library("[[model]\n");
    ASSERT_FALSE(syntax);
    EXPECT_TRUE(syntax.error().starts_with("catalogue.toml: TOML parse error at line 1, column 8"))
        << syntax.error();
    // Four zones is the largest count allowed and hex digits may be upper case; this one load
    // covers both.
    const auto capitals = load_stock3d_library(model_with_zones({}, 4, "\"#C5905D\""));
    EXPECT_TRUE(capitals) << capitals.error();
}

TEST(StockLoad, PieceTexts) {
    struct Case {
        const char* text;
        const char* problem;  // null: it loads
    };
    // The two pointers double as tags. Each failing row stores one of them, and comparing
    // addresses below picks how the message is joined: a colon before whole, a plain space before
    // neither.
    const char* neither = "is neither `b` and 6 lengths nor `h` and 4 or more points";
    const char* whole = "lengths are whole millimetres";
    // Lengths are read before the letter is judged, so x 0 y complains about its lengths although
    // x is no piece letter. Nine lengths make only three hull points, and thirteen are no multiple
    // of three. The last two rows sit at the edge of a signed 64-bit integer: 2^63 is one too
    // large, -2^63 still fits.
    const Case cases[] = {
        {"b 0 102 0 1350 16 495", nullptr},
        {"  b\t+10 -0 0 1 1 1 ", nullptr},
        {"h 0 0 0 1 0 0 0 1 0 0 0 1", nullptr},
        {"b 0 0 0 1 1", neither},
        {"h 0 0 0 1 0 0 0 1 0", neither},
        {"h 0 0 0 1 0 0 0 1 0 0 0 1 5", neither},
        {"", neither},
        {"B 0 0 0 1 1 1", neither},
        {"bb 0 0 0 1 1 1", neither},
        {"x 0 0 0 1 1 1", neither},
        {"b 0 0 0 1.5 1 1", whole},
        {"x 0 y", whole},
        {"b 0 0 0 1e3 1 1", whole},
        {"b + 0 0 1 1 1", whole},
        {"b 9223372036854775808 0 0 1 1 1", whole},
        {"b -9223372036854775808 0 0 1 1 1", nullptr},
    };
    for (const Case& c : cases) {
        const auto piece = parse_piece(c.text, "m");
        if (c.problem == nullptr) {
            EXPECT_TRUE(piece) << c.text << ": " << piece.error();
            continue;
        }
        ASSERT_FALSE(piece) << c.text;
        EXPECT_EQ(piece.error(), c.problem == whole
                                     ? "model m: piece " + std::string(c.text) + ": " + whole
                                     : "model m: piece " + std::string(c.text) + " " + neither);
    }
    const auto signs = parse_piece("b +10 -0 0 1 1 1", "m");
    EXPECT_EQ(std::get<BoxPiece>(*signs).centre.x, 0.01f);
    // An equality check can't tell -0 from 0, so the sign bit is tested: the text -0 has to give
    // plain zero.
    EXPECT_FALSE(std::signbit(std::get<BoxPiece>(*signs).centre.y));
}

TEST(StockLoad, KeyTexts) {
    const auto good = parse_clip_key(
        "hand_r 0.15 in_out 0.08953 0.11437 -0.06739 -54.50959 -12.74459 "
        "-35.49041 1 1 1");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->t, 0.15f);
    EXPECT_EQ(good->pos[1], 0.11437f);
    EXPECT_EQ(good->scale[2], 1.0f);
    struct Case {
        const char* text;
        const char* message;
    };
    // A key is a part, a time, an ease and nine numbers: position, rotation, scale. Three words
    // are enough to get past "too short", and root x linear then fails on its number before the
    // count matters. 1e39 is beyond the largest float, about 3.4e38, and is refused with the same
    // message as inf.
    const Case cases[] = {
        {"hand_r 0", "too short"},
        {"elbow 0 linear 0 0 0 0 0 0 1 1 1", "no part"},
        {"root 0 smooth 0 0 0 0 0 0 1 1 1", "no ease"},
        {"root 0 Linear 0 0 0 0 0 0 1 1 1", "no ease"},
        {"root 0 linear 0 0 0 0 0 0 1 1", "needs t and nine numbers"},
        {"root 0 linear 0 0 0 0 0 0 1 1 1 1", "needs t and nine numbers"},
        {"root 0 linear 0 0 0 inf 0 0 1 1 1", "needs t and nine numbers"},
        {"root 0 linear 0 0 0 1e39 0 0 1 1 1", "needs t and nine numbers"},
        {"root 0 linear 0 0 0 0,5 0 0 1 1 1", "invalid float literal"},
        {"root x linear", "invalid float literal"},
        {"root 0 linear 0x10 0 0 0 0 0 1 1 1", "invalid float literal"},
    };
    for (const Case& c : cases) {
        const auto key = parse_clip_key(c.text);
        ASSERT_FALSE(key) << c.text;
        EXPECT_EQ(key.error(), "key " + std::string(c.text) + ": " + c.message) << c.text;
    }
    // NaN is read as a number and refused only afterwards, so the message is not the one for a bad
    // literal. The check below has 0 in its place and loads, although 1e-50 is too small for a
    // float.
    for (const char* text : {"root +.5 linear 5. -0 1e-50 NaN 0 0 1 1 1"}) {
        EXPECT_EQ(parse_clip_key(text).error(),
                  std::string("key ") + text + ": needs t and nine numbers");
    }
    EXPECT_TRUE(parse_clip_key("root +.5 linear 5. -0 1e-50 0 0 0 1E0 1 1"));
}

TEST(StockLoad, NamesAreExact) {
    EXPECT_EQ(stock_category_from_name("props"), StockCategory::props);
    EXPECT_FALSE(stock_category_from_name("Props"));
    EXPECT_FALSE(stock_category_from_name(" props"));
    EXPECT_EQ(ease_from_name("elastic"), 6);
    EXPECT_FALSE(ease_from_name("Elastic"));
    EXPECT_EQ(clip_part_from_name("foot_l"), ClipPart::foot_l);
    EXPECT_FALSE(clip_part_from_name("foot"));
}

TEST(StockLoad, ACellLoadsOnceForEveryThread) {
    // The counter and the text are declared before the cell because its loader refers to both, and
    // locals are destroyed in reverse order.
    std::atomic<int> loads = 0;
    const std::string text = model_text();
    LibraryCell cell([&] {
        ++loads;
        // The pause keeps the first load running long enough for the other thread to ask
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::string_view(text);
    });
    const LibraryResult* seen[2] = {};
    std::thread a([&] { seen[0] = &cell.get(); });
    std::thread b([&] { seen[1] = &cell.get(); });
    // Both joins have to come before the reads of seen, a plain array that the threads write
    // without a lock.
    a.join();
    b.join();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_TRUE(*seen[0]);
    EXPECT_EQ(&cell.get(), seen[0]);

    // A failed load has to answer like a good one: asking again gives the same text.
    LibraryCell failing([&] { return std::string_view("[[model]]\nid = 1\n"); });
    const std::string first = failing.get().error();
    EXPECT_EQ(failing.get().error(), first);
    EXPECT_TRUE(first.starts_with("catalogue.toml: ")) << first;
}

}  // namespace
}  // namespace dravo::stock3d
