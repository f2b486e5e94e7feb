// The rpg kit's Luau texts: the rpg block's front with its type stub and the party menu, as the
// kit record carries them and the dispatch finds them.

#include <gtest/gtest.h>

#include <string_view>

#include "morva/morva-blocks/kits/kit_dispatch.h"

namespace morva::blocks {
namespace {

// Every line of `text` ends with CR LF, the last one included.
bool crlf_lines(std::string_view text) {
    if (text.empty() || !text.ends_with("\r\n")) return false;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') return false;
    }
    return true;
}

TEST(RpgKitTexts, TheRpgKitCarriesTheBlocksFrontStubAndPartyMenu) {
    const GenreKit& rpg = builtin_kits()[1];
    ASSERT_EQ(rpg.name, "rpg");
    ASSERT_EQ(rpg.block_fronts.size(), 1u);
    ASSERT_EQ(rpg.ui_modules.size(), 1u);
    EXPECT_TRUE(builtin_kits()[0].block_fronts.empty());
    EXPECT_TRUE(builtin_kits()[0].ui_modules.empty());

    auto module = kit_block_module("rpg");
    ASSERT_TRUE(module);
    EXPECT_EQ(module->first, rpg.block_fronts[0].front);
    EXPECT_TRUE(module->first.starts_with("-- The rpg block's module"));
    EXPECT_NE(module->first.find("\r\nlocal raw = ...\r\n"), std::string_view::npos);
    EXPECT_TRUE(module->second.starts_with("-- require(\"@blocks/rpg\")"));
    EXPECT_TRUE(module->second.ends_with("return (nil :: any) :: Rpg\r\n"));

    auto modules = kit_std_modules();
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0].block, "rpg");
    EXPECT_NE(modules[0].text.find("require(\"@blocks/rpg\")"), std::string::npos);
    for (std::string_view text :
         {module->first, module->second, std::string_view(modules[0].text)}) {
        EXPECT_TRUE(crlf_lines(text)) << text.substr(0, 60);
    }
}

}  // namespace
}  // namespace morva::blocks
