/*
 * Checks how a manifest becomes TOML text and how save_package merges it into a file that may
 * already exist. Most tests read a manifest from text, change a field or two, save it over that
 * text through save_over and compare the whole file. Together they pin down a ladder of outcomes:
 * leave a file that already says the same, edit only the changed parts while keeping comments, or
 * fall back to the fresh text of manifest_text. A manifest that TOML cannot hold is refused and
 * the file stays as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "dravo/dravo-package/save/manifest_text.h"
#include "dravo/dravo-package/save/save.h"
#include "save_fixture.h"

namespace dravo::package {
namespace {
namespace fs = std::filesystem;
using testing::manifest_of;
using testing::starter;

// Reading and writing must be exact inverses for text in the fixed layout. The long text is
// therefore also the reference for key order, section order and blank lines: a new manifest key
// needs a place in it.
TEST(ManifestText, FixedLayout) {
    EXPECT_EQ(manifest_text(manifest_of(starter)), starter);
    const std::string_view full =
        "name = \"G\"\nengine_api = 2\ntick_hz = 60\nmax_players = 8\nrelevance_radius = 12.5\n"
        "view = \"2d-side\"\nvoice = false\nempty_table = []\n"
        "\n[[actions]]\nid = \"dash\"\nlabel = \"Dash\"\nicon = \"bolt\"\nkey = \"q\"\n"
        "priority = 2\nhold = true\nslot = \"right\"\ncooldown = 1.5\nwhen = \"grounded\"\n"
        "\n[[items]]\nid = \"iron_sword\"\n"
        "\n[[items]]\nid = \"gem\"\nname = \"Shiny\"\nicon = \"gem\"\ncooldown = 0.25\n"
        "rarity = \"epic\"\ndescription = \"A gem\"\nconsume = true\n"
        "\n[controls]\nquick_use = false\nquick_use_off = [\"left\", \"right\"]\n"
        "\n[[shop]]\nid = \"a\"\nprice = 3\n"
        "\n[blocks.chat]\nversion = \"1\"\nsettings = { max_len = 100, words = [\"a\", \"b\"] }\n"
        "\n[blocks.teams]\nversion = \"2\"\n";
    EXPECT_EQ(manifest_text(manifest_of(full)), full);
}

TEST(ManifestText, RefusesWhatTomlCannotHold) {
    Manifest manifest = manifest_of(starter);
    EXPECT_FALSE(unwritable_manifest_part(manifest).has_value());
    // The null sits between two good elements, so the reported path has to carry its index,
    // list[1], and not just the name of the list.
    manifest.blocks[0].settings = DataValue(DataMap{{"list", DataList{1, DataValue(), 2}}});
    EXPECT_EQ(unwritable_manifest_part(manifest),
              "tovlen.toml: blocks.chat.settings.list[1]: a null value cannot be written in TOML");
    manifest = manifest_of(starter);
    // Row 0 is a table and passes; row 1 is the plain number 5, so the message points at loot[1].
    manifest.tables.push_back(BlockTable{"loot", DataList{DataMap{{"a", 1}}, 5}});
    EXPECT_EQ(unwritable_manifest_part(manifest),
              "tovlen.toml: loot[1]: a row that is not a table cannot be written");
    manifest = manifest_of(starter);
    // The byte C3 opens a two-byte UTF-8 sequence that never finishes, and TOML text must be valid
    // UTF-8. Only the refusal is checked here, not its wording.
    manifest.name = "bad \xC3";
    EXPECT_TRUE(unwritable_manifest_part(manifest).has_value());
}

class SaveManifest : public testing::TempFolder {
  protected:
    // Saves `manifest` over `existing` (none: no file) and returns the file's text.
    std::string save_over(std::optional<std::string_view> existing, const Manifest& manifest) {
        // Without `existing` this leaves the folder as it is, so a test that saves more than once
        // has to remove the earlier file itself.
        if (existing) put("tovlen.toml", *existing);
        auto saved = save_package(dir_, manifest);
        // An ASSERT macro cannot be used in a function that returns a string, because it returns
        // without a value. After a failure the helper therefore carries on and returns whatever
        // the file holds.
        EXPECT_TRUE(saved.has_value()) << (saved ? "" : saved.error().to_string());
        return get("tovlen.toml");
    }
};

TEST_F(SaveManifest, WritesTheFreshTextWhenThereIsNoFile) {
    EXPECT_EQ(save_over(std::nullopt, manifest_of(starter)), starter);
    // The temporary file must not be left behind once the save has finished.
    EXPECT_FALSE(fs::exists(dir_ / ".tovlen.toml.tmp"));
}

TEST_F(SaveManifest, WritesNothingWhenTheFileAlreadySaysIt) {
    // The same manifest in a spelling far from the fresh one: other key order, single quotes, 30.0
    // for 30, "01" as a version, and values that only repeat defaults. Since the meaning is equal,
    // none of it may be touched.
    const std::string_view text =
        "# my game\r\nmax_players = 16  # players\r\nname = 'New Game'\r\n\r\n"
        "engine_api = 1\r\ntick_hz = 30.0\r\nvoice = true\r\n\r\n"
        "[blocks.chat]   # chat\r\nversion = \"01\"\r\n\r\n[[items]]\r\nid = \"iron_sword\"\r\n"
        "name = \"Iron sword\"\r\n";
    put("tovlen.toml", text);
    const fs::path file = dir_ / "tovlen.toml";
    // Moving the time back a day makes a rewrite show up even where the file system keeps coarse
    // timestamps. The inode check below catches a replacement by rename.
    const auto past = fs::last_write_time(file) - std::chrono::hours(24);
    fs::last_write_time(file, past);
    struct stat before {};
    ::stat(file.c_str(), &before);

    ASSERT_TRUE(save_package(dir_, manifest_of(text)).has_value());
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(fs::last_write_time(file), past);
    EXPECT_EQ(get("tovlen.toml"), text);
}

TEST_F(SaveManifest, ChangesOnlyWhatChangedKeepingCommentsAndCrlf) {
    const std::string_view existing =
        "# My game\r\nname = \"New Game\"\r\nengine_api = 1\r\ntick_hz = 30  # ticks\r\n"
        "max_players = 16\r\n\r\n# Chat settings\r\n[blocks.chat]\r\nversion = \"1\"\r\n"
        "settings = { max_len = 100 }  # keep short\r\n";
    // Two values change, one at the top level and one inside an inline table. Both of their lines
    // end in a comment, so the edit has to swap the value alone and keep the rest of the line.
    Manifest manifest = manifest_of(existing);
    manifest.tick_hz = 60;
    manifest.blocks[0].settings = DataValue(DataMap{{"max_len", 200}});
    EXPECT_EQ(save_over(existing, manifest),
              "# My game\r\nname = \"New Game\"\r\nengine_api = 1\r\ntick_hz = 60  # ticks\r\n"
              "max_players = 16\r\n\r\n# Chat settings\r\n[blocks.chat]\r\nversion = \"1\"\r\n"
              "settings = { max_len = 200 }  # keep short\r\n");
}

TEST_F(SaveManifest, MixedLineEndsComeBackAsCrlf) {
    // Two lines end in CRLF and two in a bare LF. The result uses CRLF throughout, so lines whose
    // values did not change can still differ in their line ends.
    const std::string_view existing =
        "name = \"New Game\"\r\nengine_api = 1\ntick_hz = 30\r\nmax_players = 16\n";
    Manifest manifest = manifest_of(existing);
    manifest.max_players = 4;
    EXPECT_EQ(save_over(existing, manifest),
              "name = \"New Game\"\r\nengine_api = 1\r\ntick_hz = 30\r\nmax_players = 4\r\n");
}

TEST_F(SaveManifest, KeysTheRecordDoesNotWriteStayUnlessTheyChangeTheMeaning) {
    // `voice = true` says what the default says: the first pass keeps it.
    const std::string_view kept =
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\nvoice = true # on\n";
    Manifest manifest = manifest_of(kept);
    manifest.name = "H";
    EXPECT_EQ(save_over(kept, manifest),
              "name = \"H\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\nvoice = true # on\n");
    // `voice = false` would switch voice off again: the second pass drops it.
    const std::string_view dropped =
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\nvoice = false\n# end\n";
    // The manifest is read again because the starting text now says voice is off. Setting it to
    // true produces no `voice` key in the fresh text, so only removal of the old line gives the
    // right meaning; the comment below that line survives.
    manifest = manifest_of(dropped);
    manifest.voice = true;
    EXPECT_EQ(save_over(dropped, manifest),
              "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n# end\n");
}

// The comments above and behind the entries are what the next two tests watch: they survive a
// changed value but not a changed order.
constexpr std::string_view two_actions =
    "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
    "# Dash forward\n[[actions]]\nid = \"dash\"\nlabel = \"Dash\"\npriority = 1 # first\n\n"
    "# Block\n[[actions]]\nid = \"block\"\nlabel = \"Block\"\npriority = 2\n";

TEST_F(SaveManifest, ChangedActionChangesOnlyItsLine) {
    Manifest manifest = manifest_of(two_actions);
    manifest.actions[1].priority = 3;
    std::string expected(two_actions);
    // The count 12 is the length of "priority = 2", so exactly that text is replaced and the line
    // end stays.
    expected.replace(expected.rfind("priority = 2"), 12, "priority = 3");
    EXPECT_EQ(save_over(two_actions, manifest), expected);
}

TEST_F(SaveManifest, ReorderedActionsFallBackToTheFreshText) {
    std::string crlf;
    for (const char c : two_actions) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Manifest manifest = manifest_of(two_actions);
    // A swap cannot be expressed by changing values in place, so the comments of both actions are
    // lost and the expected text is manifest_text alone. It still takes over the CRLF line ends of
    // the old file.
    std::swap(manifest.actions[0], manifest.actions[1]);
    std::string expected;
    for (const char c : manifest_text(manifest)) {
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(save_over(crlf, manifest), expected);
}

TEST_F(SaveManifest, BrokenFileIsReplacedByTheFreshText) {
    // The old text does not parse, so nothing of it can be kept except its line-end style: its
    // single CRLF is enough to give the fresh text CRLF everywhere.
    EXPECT_EQ(save_over("name = \r\n[[[", manifest_of(starter)),
              "name = \"New Game\"\r\nengine_api = 1\r\ntick_hz = 30\r\nmax_players = 16\r\n\r\n"
              "[blocks.chat]\r\nversion = \"1\"\r\n");
}

TEST_F(SaveManifest, NewBlockFollowsTheBlockSections) {
    const std::string_view existing =
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "[blocks.chat] # talk\nversion = \"1\"\n\n[[items]]\nid = \"gem\"\n";
    Manifest manifest = manifest_of(existing);
    // The new section is expected directly after [blocks.chat] and before [[items]], not at the
    // end of the file, so block sections stay together.
    manifest.blocks.push_back(BlockPin{"teams", DataValue(DataMap{{"count", 2}}), 1});
    EXPECT_EQ(save_over(existing, manifest),
              "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
              "[blocks.chat] # talk\nversion = \"1\"\n\n[blocks.teams]\nversion = \"1\"\n"
              "settings = { count = 2 }\n\n[[items]]\nid = \"gem\"\n");
}

TEST_F(SaveManifest, SettingsSectionEqualToTheFreshInlineTableStays) {
    // The fresh text would spell these settings as an inline table. The separate section means the
    // same, so it must stay, along with the comment that an inline rewrite would lose.
    const std::string_view existing =
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "[blocks.chat]\nversion = \"1\"\n\n[blocks.chat.settings]\n# longest message\n"
        "max_len = 100\n";
    Manifest manifest = manifest_of(existing);
    manifest.tick_hz = 20;
    std::string expected(existing);
    expected.replace(expected.find("tick_hz = 30"), 12, "tick_hz = 20");
    EXPECT_EQ(save_over(existing, manifest), expected);
}

TEST_F(SaveManifest, ItemsAreMatchedById) {
    const std::string_view existing =
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "# the gem\n[[items]]\nid = \"gem\"\nicon = \"gem\" # icon\n\n"
        "# old\n[[items]]\nid = \"old\"\n\n[controls]\nquick_use = false\n";
    Manifest manifest = manifest_of(existing);
    // "old" is removed and "coin" takes its position in the list. Matching by position would leave
    // the "# old" comment above the coin; matching by id removes it with its item.
    manifest.items.pop_back();
    ItemDef coin = default_item("coin");
    coin.description = "Money";
    manifest.items.push_back(coin);
    EXPECT_EQ(
        save_over(existing, manifest),
        "name = \"G\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "# the gem\n[[items]]\nid = \"gem\"\nicon = \"gem\" # icon\n\n"
        "[[items]]\nid = \"coin\"\ndescription = \"Money\"\n\n[controls]\nquick_use = false\n");
}

TEST_F(SaveManifest, NotANumberStillMatchesItsOwnFile) {
    // NaN is unequal to itself under ordinary comparison, so a naive check would find this
    // manifest different from the very file it was read from.
    const std::string_view text =
        "name = \"G\"  # comment\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
        "[blocks.chat]\nversion = \"1\"\nsettings = { x = nan }\n";
    EXPECT_EQ(save_over(text, manifest_of(text)), text);
}

TEST_F(SaveManifest, UnwritableManifestLeavesTheFileAlone) {
    put("tovlen.toml", starter);
    Manifest manifest = manifest_of(starter);
    // The same kind of null that unwritable_manifest_part reports. Its text becomes the save
    // error, and the check has to come before any write for the file to survive.
    manifest.blocks[0].settings = DataValue(DataMap{{"gone", DataValue()}});
    auto saved = save_package(dir_, manifest);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, PackageError::Kind::Io);
    EXPECT_EQ(saved.error().message,
              "tovlen.toml: blocks.chat.settings.gone: a null value cannot be written in TOML");
    EXPECT_EQ(get("tovlen.toml"), starter);
}

TEST_F(SaveManifest, HugeOrOddRadiusStaysReadable) {
    Manifest manifest = manifest_of(starter);
    // The values are one close to the largest float, infinity, and a fraction that binary cannot
    // hold exactly. The spelling is left open; what counts is that the text reads back as the same
    // radius.
    for (const float radius : {3e38f, std::numeric_limits<float>::infinity(), 0.001f}) {
        manifest.relevance_radius = radius;
        // Each round starts without a file, so the fresh text is tested rather than an edit of the
        // previous radius.
        fs::remove(dir_ / "tovlen.toml");
        const std::string text = save_over(std::nullopt, manifest);
        EXPECT_TRUE(manifest_matches(text, manifest)) << text;
    }
}

TEST_F(SaveManifest, RespeltManifestIsWrittenUnderItsOwnName) {
    // The name has a doubled "v". The save must find this file and edit it, since a second
    // manifest under the usual name would leave two in one folder.
    put("tovvlen.toml", starter);
    Manifest manifest = manifest_of(starter);
    manifest.tick_hz = 10;
    ASSERT_TRUE(save_package(dir_, manifest).has_value());
    EXPECT_FALSE(fs::exists(dir_ / "tovlen.toml"));
    EXPECT_NE(get("tovvlen.toml").find("tick_hz = 10\n"), std::string::npos);
}

TEST_F(SaveManifest, MissingFolderFailsWithTheSystemText) {
    // save_package does not create the folder, and the error still names the manifest and not the
    // path of the folder.
    auto saved = save_package(dir_ / "nope", manifest_of(starter));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().message, "tovlen.toml: No such file or directory");
}

}  // namespace
}  // namespace dravo::package
