#include "lib/toml_edit/depth_guard.h"

#include <string>

#include <gtest/gtest.h>

#include "lib/toml_edit/document.h"
#include "lib/toml_edit/validate.h"

namespace toml_edit {
namespace {

std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(DepthGuard, CountsBracketsAndKeyDots) {
    struct Case {
        std::string text;
        bool too_deep;
    };
    const Case cases[] = {
        {"a = 1\n[b.c]\nd = [[1], [2]]\n", false},
        {"x = 1.5\ny = 3.25\n", false},  // dots inside numbers are not key dots
        {"k = " + repeat("[", 600) + repeat("]", 600) + "\n", true},
        {"[" + repeat("k.", 600) + "k]\n", true},
        {repeat("k.", 600) + "k = 1\n", true},
        {"s = \"" + repeat("[", 600) + "\"\n", false},  // brackets inside a string
        {"# " + repeat("{", 600) + "\n", false},         // and inside a comment
        {"list = [" + repeat("[1], ", 600) + "]\n", false},  // siblings do not add up
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_too_deep(c.text, max_toml_depth).has_value(), c.too_deep) << c.text.substr(0, 40);
}

TEST(DepthGuard, DeepTextsAreRefusedBeforeTheReaderRecurses) {
    // Deep enough to overflow a recursive reader's stack if it ever saw the text.
    const std::string deep = "[" + repeat("k.", 200000) + "k]\n";
    auto checked = check_toml(deep);
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().to_string().find("nest more than 512 levels"), std::string::npos);
    EXPECT_FALSE(parse_document(deep));
}

}  // namespace
}  // namespace toml_edit
