/*
 * Checks which image refs a map file yields: its tilesets' first, then one picture for each event
 * that shows any.
 */
#include "morva/morva-kit-rpg/world/map_files.h"

#include <gtest/gtest.h>

#include "dravo/dravo-package/values/data_text.h"

namespace morva::kit_rpg {
namespace {

// A failed parse is reported and an empty value returned, so the test goes on without reading an
// absent result.
dravo::package::SectionFile file(const std::string& json) {
    auto value = dravo::package::parse_json_value("m.json", json);
    EXPECT_TRUE(value) << json;
    return {"cave", value ? *value : dravo::package::DataValue()};
}

TEST(MapFiles, ImageRefsOfTilesetsAndShownEventPictures) {
    const std::string events = R"("events": [
        {"id": "a", "x": 0, "y": 0, "pages": [{"sprite": "A"}, {"conditions": {"flag": "f"},
         "sprite": "B"}]},
        {"id": "b", "x": 1, "y": 0, "pages": [{"conditions": {"flag": "f"}, "sprite": "C"},
         {"conditions": {"flag": "g"}, "sprite": "D"}]},
        {"id": "c", "x": 2, "y": 0, "pages": [{"sprite": "E"}, {"sprite": "F"}]},
        {"id": "d", "x": 3, "y": 0, "pages": [{}]},
        {"id": "e", "x": 3, "y": 1}])";
    const std::string head = R"({"size": [4, 4], "tileset_refs": ["images/t.png", "stock:x/y",
        "images/t.png"], )";
    // An event gives the sprite of its last page without conditions (A, F), or of its first page
    // when all have conditions (C). Repeated tileset refs stay repeated.
    EXPECT_EQ(map_image_refs(file(head + events + "}")),
              (std::vector<std::string>{"images/t.png", "stock:x/y", "images/t.png", "A", "C", "F"}));
    // A hub map gives its tilesets only; the event pictures are left out.
    EXPECT_EQ(map_image_refs(file(head + R"("hub": true, )" + events + "}")),
              (std::vector<std::string>{"images/t.png", "stock:x/y", "images/t.png"}));
    EXPECT_TRUE(map_image_refs(file(R"({"size": [0, 4]})")).empty());
    EXPECT_FALSE(parse_kit_map_file(file(R"({"size": "big"})")));
}

}  // namespace
}  // namespace morva::kit_rpg
