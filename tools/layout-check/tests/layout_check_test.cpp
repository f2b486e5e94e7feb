// The Layout check on small READMEs and build facts: lines that agree with the links and
// includes, and each way they can disagree.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tools/layout-check/check.h"

namespace layout {
namespace {

// Three libraries: sys uses base; net uses sys and includes one of its headers.
constexpr std::string_view three_facts =
    "library base\nfolder base lib/base\nsource base lib/base/error.cpp\n"
    "library sys\nfolder sys lib/sys\nsource sys lib/sys/files.cpp\nlink sys base\n"
    "library net\nfolder net dravo/dravo-net\nfolder net dravo/dravo-net/ws\n"
    "source net dravo/dravo-net/ws/ws_close.cpp\nlink net sys\nlink net base\n";

// Contents by path, with the same paths as in `three_facts`. The spaces around the `#` in
// ws_close.cpp are meant: that line is the file's only include of a `sys` header, so cases that
// expect the use fail if such a directive is missed. Its include of conn.h lies in `net`'s own
// folder and `<string>` in no library's, so neither is a use.
const std::map<std::string, std::string> three_files = {
    {"lib/sys/files.cpp", "#include \"lib/sys/files.h\"\n#include \"lib/base/error.h\"\n"},
    {"dravo/dravo-net/ws/ws_close.cpp",
     "#include <string>\n  #  include \"lib/sys/files.h\"\n#include \"dravo/dravo-net/conn.h\"\n"},
};

std::string readme_with(std::string_view lines) {
    return "# Tool\n\n## Layout\n\nThe libraries.\n\n" + std::string(lines) +
           "\n## Next\n\n- `x` (y)\n";
}

// One README set against one set of build facts, with the exact messages expected.
struct CheckCase {
    const char* name;
    // A view, so it must point at text that outlives the tests, such as a literal; a temporary
    // string would be gone by the time the case runs.
    std::string_view facts;
    // A source without an entry here has no includes, so a case with an empty map tests the links
    // alone.
    std::map<std::string, std::string> files;
    std::string readme;
    // In the order the check reports them; empty when README and build agree.
    std::vector<std::string> problems;
    std::vector<std::string> headers = {};  // found in the libraries' folders and below
};

// The cases run under the suite name `Cases/LayoutCheck`, which keeps them apart from the plain
// `LayoutCheck` tests below.
class LayoutCheck : public testing::TestWithParam<CheckCase> {};

// Runs the same steps as the tool's `run`, but takes headers and file contents from the case
// instead of the disk.
TEST_P(LayoutCheck, FindsEveryDisagreement) {
    const CheckCase& c = GetParam();
    auto libraries = read_facts(c.facts);
    ASSERT_TRUE(libraries) << libraries.error().to_string();
    // Has to come before `find_uses`, which looks through each library's files: without it the
    // includes inside headers would not be counted.
    assign_headers(*libraries, c.headers);
    const auto lines = read_layout(c.readme);
    ASSERT_TRUE(lines) << lines.error().to_string();
    // Compares the whole list, so an extra message or a changed order fails as well as a missing
    // one.
    EXPECT_EQ(check_layout(*libraries, find_uses(*libraries, c.files), *lines), c.problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheck,
    testing::Values(
        CheckCase{"agreeing",
                  three_facts,
                  three_files,
                  readme_with("- `lib/base` (under all) — errors.\n"
                              "- `lib/sys` (base) — files.\n"
                              "- `dravo/dravo-net` [`net`] (sys) — the wire:\n"
                              "  - `ws/` the WebSocket listener (plain or TLS).\n"),
                  {}},
        CheckCase{"uses across lines of the head",
                  three_facts,
                  three_files,
                  readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` (base) — files.\n"
                              "- `dravo/dravo-net` [`net`] (base,\n  sys) — the wire.\n"),
                  {}},
        CheckCase{"link missing from the line",
                  three_facts,
                  {},
                  readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` (base) — files.\n"
                              "- `dravo/dravo-net` [`net`] () — the wire.\n"),
                  {"`net` links `sys`, which its line (README line 9) does not name"}},
        CheckCase{"line of a library the build does not have",
                  three_facts,
                  {},
                  readme_with("- `lib/base` (under all) — errors.\n"
                              "- `lib/sys` (base) — files.\n"
                              "- `dravo/dravo-net` [`net`] (sys) — the wire.\n"
                              "- `dravo/dravo-game` [`game`] (net, sys) — the game host.\n"),
                  {"README line 10: `game` is no library of the build"}},
        CheckCase{"line naming a library it does not link",
                  "library base\nlibrary sys\nlink sys base\nlibrary net\nlink net sys\n",
                  {},
                  readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` (base) — files.\n"
                              "- `dravo/dravo-net` [`net`] (sys, base) — the wire.\n"),
                  {"`net` (README line 9) names `base`, which it does not link"}},
        CheckCase{"line naming a library the build does not have",
                  "library base\nlibrary sys\n",
                  {},
                  readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` (curl) — files.\n"),
                  {"`sys` (README line 8) names `curl`, which is no library of the build"}},
        CheckCase{
            "include of a library the line does not name",
            "library base\nfolder base lib/base\nlibrary sys\nfolder sys lib/sys\n"
            "library net\nsource net dravo/dravo-net/ws/ws_close.cpp\n",
            three_files,
            readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` () — files.\n"
                        "- `dravo/dravo-net` [`net`] () — the wire.\n"),
            {"`net` includes \"lib/sys/files.h\" of `sys` (in dravo/dravo-net/ws/ws_close.cpp), "
             "which its line (README line 9) does not name"}},
        CheckCase{
            "includes of headers in subfolders, a nested library's apart",
            "library base\nfolder base lib/base\nlibrary sys\nfolder sys lib/sys\n"
            "library net\nfolder net dravo/dravo-net\nlibrary testing\n"
            "folder testing dravo/dravo-net/testing\nlink testing sys\n",
            {{"dravo/dravo-net/messages/hello.h", "#include \"lib/sys/files.h\"\n"},
             {"dravo/dravo-net/testing/fake.h", "#include \"lib/sys/paths.h\"\n"},
             {"lib/sys/files.h", "#include \"dravo/dravo-net/testing/fake.h\"\n"}},
            readme_with("- `lib/base` (under all) — errors.\n- `lib/sys` () — files.\n"
                        "- `dravo/dravo-net` [`net`] () — the wire.\n"
                        "- `dravo/dravo-net/testing` (sys) — a fake.\n"),
            {"`sys` includes \"dravo/dravo-net/testing/fake.h\" of `testing` (in "
             "lib/sys/files.h), which its line (README line 8) does not name",
             "`sys` (README line 8) uses `testing`, which is listed after it (README line 10)",
             "`net` includes \"lib/sys/files.h\" of `sys` (in "
             "dravo/dravo-net/messages/hello.h), which its line (README line 9) does not "
             "name"},
            {"dravo/dravo-net/messages/hello.h", "dravo/dravo-net/testing/fake.h",
             "lib/sys/files.h", "tests/e2e/support/x.h"}},
        CheckCase{"library listed after one that uses it",
                  three_facts,
                  three_files,
                  readme_with("- `lib/base` (under all) — errors.\n"
                              "- `dravo/dravo-net` [`net`] (sys) — the wire.\n"
                              "- `lib/sys` (base) — files.\n"),
                  {"`net` (README line 8) uses `sys`, which is listed after it (README line 9)"}},
        CheckCase{"base line after its users",
                  three_facts,
                  three_files,
                  readme_with("- `lib/sys` (base) — files.\n- `lib/base` (under all) — errors.\n"
                              "- `dravo/dravo-net` [`net`] (sys) — the wire.\n"),
                  {"`sys` (README line 7) uses `base`, which is listed after it (README line 8)"}},
        CheckCase{
            "libraries without a line or with two",
            three_facts,
            three_files,
            readme_with("- `lib/base` (under all) — errors.\n- `lib/base` (under all) — again.\n"
                        "- `dravo/dravo-net` [`net`] (sys) — the wire.\n"),
            {"README line 8: `base` has a line already (line 7)",
             "`sys` has no line in the README's Layout"}},
        CheckCase{
            "libraries of one line using each other",
            "library base\nlibrary package\nlink package bundle\nlink package base\n"
            "library bundle\nlink bundle package\nlibrary save\nlink save package\n"
            "link save bundle\n",
            {},
            readme_with("- `lib/base` (under all) — errors.\n"
                        "- `dravo/dravo-package` [`package`] and `dravo/dravo-package/bundle` "
                        "[`bundle`] () — the package and its bundle need each other.\n"
                        "- `dravo/dravo-package/save` (package, bundle) — the writer.\n"),
            {}}),
    [](const testing::TestParamInfo<CheckCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a test name and wants each name
        // once. `link missing from the line` becomes `link_missing_from_the_line`, so two cases
        // must differ in more than spaces and punctuation.
        std::string name = info.param.name;
        // The cast matters because `isalnum` is undefined for negative values, which a plain
        // `char` can hold.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// Two of the five items are library lines. `registry/` and the pair `tick/`, `effects/` do have
// parentheses, but only after some prose and not right behind the folders, and `tests/e2e` has
// none.
TEST(LayoutCheck, ReadsTheHeadsOfLibraryLinesOnly) {
    const auto lines = read_layout(
        readme_with("- `lib/binser`, `lib/blake3` and `lib/toml_edit` (base) — encodings.\n"
                    "- `morva/morva-world` [`world`] (blocks) — the world, and:\n"
                    "  - `registry/` the component registry (kinds);\n"
                    "  - `tick/`, `effects/` the step (stages)\n"
                    "- `tests/e2e` — tests that run the binary.\n"));
    ASSERT_TRUE(lines) << lines.error().to_string();
    // Stops the test here on a wrong count, as the lines below index into the list.
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].line, 7);
    // Folders joined by commas and by `and` make one line with three libraries, which share its
    // one list of uses.
    EXPECT_EQ((*lines)[0].libraries, (std::vector<std::string>{"binser", "blake3", "toml_edit"}));
    EXPECT_EQ((*lines)[0].uses, std::vector<std::string>{"base"});
    EXPECT_EQ((*lines)[1].libraries, std::vector<std::string>{"world"});
}

// Compares the full error texts, so the reported line numbers are tested too.
TEST(LayoutCheck, RefusesWhatItCannotRead) {
    struct Bad {
        std::string text;
        std::string error;
    };
    for (const Bad& bad : {
             // Written out in full because `readme_with` would add the section this case must
             // lack. The unclosed parenthesis below relies on that helper's next section instead:
             // the `)` there lies outside the Layout and must not close it. The last case is an
             // error only through its target in brackets; without it the item would be prose.
             Bad{"# Tool\n\n## Other\n", "the README has no \"## Layout\" section"},
             Bad{readme_with("- `lib/sys` (base — files.\n"),
                 "README line 7: the uses' parenthesis never closes"},
             Bad{readme_with("- `lib/sys` (base, Beast) — files.\n"),
                 "README line 7: `Beast` is not a library name"},
             Bad{readme_with("- `lib/sys` [`sys`] — files.\n"),
                 "README line 7: `sys` has no uses in parentheses"},
         }) {
        const auto lines = read_layout(bad.text);
        // A failed assertion ends the whole test, so the text is printed to show which case it
        // was.
        ASSERT_FALSE(lines) << bad.text;
        EXPECT_EQ(lines.error().to_string(), bad.error);
    }
    // The same for the build facts: a library used before its own line, one named twice, and
    // `links`, which is none of the known kinds although its library and word count are right.
    for (const Bad& bad : {
             Bad{"folder sys lib/sys\n", "line 1: `sys` is not a library named before"},
             Bad{"library sys\nlibrary sys\n", "line 2: library `sys` named twice"},
             Bad{"library sys\nlinks sys base\n",
                 "line 2: expected \"library <name>\" or \"folder|source|link <library> "
                 "<value>\""},
         }) {
        const auto facts = read_facts(bad.text);
        ASSERT_FALSE(facts) << bad.text;
        EXPECT_EQ(facts.error().to_string(), bad.error);
    }
}

// The trailing slash goes before the last part is taken, so `dravo/dravo-net/` gives `net` and not
// an empty name. Only the two known prefixes are cut, which is why `layout-check` keeps its first
// half.
TEST(LayoutCheck, NamesALibraryAfterItsFolder) {
    for (const auto& [folder, name] :
         std::vector<std::pair<std::string, std::string>>{{"lib/sys", "sys"},
                                                          {"morva/morva-names", "names"},
                                                          {"dravo/dravo-net/", "net"},
                                                          {"tools/layout-check", "layout-check"}}) {
        EXPECT_EQ(default_library_name(folder), name) << folder;
    }
}

}  // namespace
}  // namespace layout
