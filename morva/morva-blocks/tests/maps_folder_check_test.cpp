// The rpg kit's check of a package's maps folder: names, counts, each file's own findings, the
// view the maps need and the doors and start spot.

#include "morva/morva-blocks/blocks/maps/maps_folder_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"

namespace morva::blocks {
namespace {

using dravo::package::DataMap;
using dravo::package::DataValue;
using dravo::package::Package;
using dravo::package::SectionFile;

// A parse failure is recorded with the offending text but does not end the test. An empty
// DataValue comes back then, so the missing result is never dereferenced.
DataValue json(const std::string& text) {
    auto value = dravo::package::parse_json_value("map.json", text);
    EXPECT_TRUE(value) << text;
    return value ? *value : DataValue();
}

// The raw string leaves the object open and the last brace closes it, so extra must be empty or
// start with a comma. It may repeat a key already written, as the tests do with "size".
SectionFile map_file(std::string id, const std::string& extra = "") {
    return {std::move(id), json(R"({"size": [4, 4], "tileset_refs": ["images/t.png"])" + extra + "}")};
}

struct Found {
    std::vector<std::string> problems, warnings;
};

// Builds a package holding just the view, the maps and, when start isn't empty, one rpg block with
// start as its settings JSON. With an empty start the package has no blocks at all.
Found check(std::vector<SectionFile> files, dravo::package::ViewKind view,
            const std::string& start = "") {
    Package package;
    package.manifest.view = view;
    if (!start.empty()) {
        package.manifest.blocks.push_back({"rpg", json(start), 1});
    }
    package.sections["maps"] = std::move(files);
    dravo::package::Issues problems, warnings;
    check_maps_folder(package, problems, warnings);
    Found out;
    // Issues are compared as text, so the expectations pin the wording, the path prefix and the
    // order.
    for (const auto& issue : problems) out.problems.push_back(issue.to_string());
    for (const auto& issue : warnings) out.warnings.push_back(issue.to_string());
    return out;
}

constexpr auto top = dravo::package::ViewKind::two_d_top;

TEST(MapsFolderCheck, NamesCountsAndRepeats) {
    // With no maps there is nothing to warn about, even in a view that isn't top-down.
    EXPECT_TRUE(check({}, dravo::package::ViewKind::three_d).warnings.empty());
    std::vector<SectionFile> many;
    for (int i = 0; i < 65; ++i) many.push_back(map_file("m" + std::to_string(i)));
    // Ids m0 to m64 make 65 maps and this second m3 makes 66. Its size is not a pair, yet the only
    // finding expected for it is the repeated id.
    many.push_back(map_file("m3", R"(, "size": 9)"));
    const Found found = check(std::move(many), top);
    EXPECT_EQ(found.problems, (std::vector<std::string>{"maps: 66 maps; a game has at most 64",
                                                        "maps/m3.json: two maps have this id"}));
    const std::string bad = "a map's file name must match [a-z0-9_-]{1,32}.json";
    // Five files give four problems, in folder order: a capital, a space, 33 letters against a
    // limit of 32, and a zero width. The name "cave-2" passes.
    const Found names = check({map_file("Town"), map_file("my map"), map_file(std::string(33, 'a')),
                               map_file("cave-2"), map_file("broken", R"(, "size": [0, 4])")},
                              top);
    // A fatal check, because the lines below index into the vector.
    ASSERT_EQ(names.problems.size(), 4u);
    EXPECT_EQ(names.problems[0], "maps/Town.json: " + bad);
    EXPECT_EQ(names.problems[1], "maps/my map.json: " + bad);
    EXPECT_EQ(names.problems[2], "maps/" + std::string(33, 'a') + ".json: " + bad);
    EXPECT_TRUE(names.problems[3].starts_with("maps/broken.json: ")) << names.problems[3];
}

// A game that is not top-down hears once, after the maps' own warnings, that its maps are not
// loaded (the kit host tells the kit's "Maps" requirement beside it).
TEST(MapsFolderCheck, ViewDoorsAndStart) {
    // The map is 4 x 4, so x runs from 0 to 3 and the event at x 9 falls outside. The other event
    // is on the map, but its door names a map the package lacks.
    const std::string door =
        R"(, "events": [{"id": "d", "x": 0, "y": 0, "pages": [{"commands": [{"cmd": "travel",
           "map": "cave", "x": 1}]}]}, {"id": "far", "x": 9, "y": 0}])";
    // The fractions are cut toward zero: 3.9 becomes 3 and -2.7 becomes -2, where rounding down
    // would give -3.
    const Found side = check({map_file("town", door)}, dravo::package::ViewKind::two_d_side,
                             R"({"start_map": "town", "start_tile": [3.9, -2.7]})");
    EXPECT_TRUE(side.problems.empty());
    EXPECT_EQ(side.warnings,
              (std::vector<std::string>{
                  "maps/town.json: events[far]: (9, 0) is off the map; the event is left out",
                  "maps: maps draw only in a top-down game (view = \"2d-top\"); they are not loaded",
                  "maps/town.json: events[d].pages[0]: its door goes to map \"cave\", which doesn't "
                  "exist",
                  "blocks.rpg.settings.start_map: the start goes to (3, -2), off map \"town\" (4 x 4)"}));
    // A tile with three numbers, a start_map that isn't a string and a missing start_map each pass
    // without a warning here. An unknown map is reported even with no tile given.
    const std::vector<std::pair<std::string, std::vector<std::string>>> starts{
        {R"({"start_map": "town", "start_tile": [1, 2, 3]})", {}},
        {R"({"start_map": "cave"})",
         {"blocks.rpg.settings.start_map: the start goes to map \"cave\", which doesn't exist"}},
        {R"({"start_map": 5, "start_tile": [9, 9]})", {}},
        {R"({"start_tile": [9, 9]})", {}},
    };
    for (const auto& [settings, expected] : starts) {
        SCOPED_TRACE(settings);
        EXPECT_EQ(check({map_file("town")}, top, settings).warnings, expected);
    }
}

}  // namespace
}  // namespace morva::blocks
