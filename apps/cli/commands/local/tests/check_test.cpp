// The check report's text: errors before warnings, one line each, nothing for no issues.
#include "apps/cli/commands/local/check.h"

#include <gtest/gtest.h>

#include <string>

namespace cli {
namespace {

TEST(RenderIssues, ErrorsThenWarningsOneLineEach) {
    const Issues errors = {new_issue("tovlen.toml", "name: missing"),
                           new_issue("server/main.luau", "Compile: main:1: oops")};
    const Issues warnings = {new_issue("scene.json", "unused part"), new_issue("client", "slow")};
    struct Case {
        const char* name;
        Issues errors;
        Issues warnings;
        std::string text;
    };
    const Case cases[] = {
        {"none", {}, {}, ""},
        {"errors only",
         errors,
         {},
         "error: tovlen.toml: name: missing\nerror: server/main.luau: Compile: main:1: oops\n"},
        {"warnings only",
         {},
         warnings,
         "warning: scene.json: unused part\nwarning: client: slow\n"},
        {"both, errors first",
         {errors[1]},
         {warnings[0]},
         "error: server/main.luau: Compile: main:1: oops\nwarning: scene.json: unused part\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_issues(c.errors, c.warnings), c.text) << c.name;
    }
}

TEST(LoadForCheck, AFolderThatDoesNotLoadBecomesIssues) {
    const auto loaded = load_for_check("/nonexistent-game-folder-for-check");
    ASSERT_FALSE(loaded);
    ASSERT_FALSE(loaded.error().empty());
    EXPECT_EQ(loaded.error()[0].path, "tovlen.toml");
}

}  // namespace
}  // namespace cli
