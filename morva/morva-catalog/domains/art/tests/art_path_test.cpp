#include "morva/morva-catalog/domains/art/art_path.h"

#include <gtest/gtest.h>

namespace morva::catalog {
namespace {

TEST(ArtPath, NamesBecomeCleanUniqueImagePaths) {
    const std::string long_name(70, 'a');
    const std::string name64(64, 'b');
    struct Case {
        std::string name;
        std::vector<std::string> existing;
        std::string path;
    } const cases[] = {
        {"My Fox (final).PNG", {}, "images/my-fox-final.png"},
        {"images\\Tiles\\Grass\\Top.png", {}, "images/tiles/grass/top.png"},
        {"a/b/c/d/e/f/Name", {}, "images/a/b/c/d/name.png"},
        {"", {}, "images/image.png"},
        {"   ", {}, "images/image.png"},
        {"...", {}, "images/image.png"},
        {"  \u00c9t\u00e9 -- x  ", {}, "images/t---x.png"},
        {long_name, {}, "images/" + std::string(64, 'a') + ".png"},
        {"fox", {"images/fox.png", "images/fox-2.png"}, "images/fox-3.png"},
        {name64, {"images/" + name64 + ".png"}, "images/" + std::string(62, 'b') + "-2.png"},
        {"fox", {"images/Fox.png"}, "images/fox.png"},
        {"v1.2/pic", {}, "images/v1-2/pic.png"},
        {"\xff\xfe", {}, "images/image.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unique_art_path(c.name, c.existing), c.path) << c.name;
    }
}

}  // namespace
}  // namespace morva::catalog
