// Round trip of whole games: each starter, and a fixture with values the bundle cannot carry,
// go load → bundle → read back → write folder → load. Every difference between the first and
// the last load is one of the warnings of the first load; the starters have none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/cli/commands/local/starters.h"
#include "apps/cli/output.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/read_back_losses.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-package/save/save.h"

namespace cli {
namespace {
namespace fs = std::filesystem;
using dravo::package::Issues;
using dravo::package::PackageError;

class RoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("round-trip-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// Runs the trip from `first`; gives the warnings told on the way and the differences
    /// between the first and the last load.
    std::pair<Issues, Issues> trip(const fs::path& first) {
        auto loaded = dravo::package::load_package_folder(first);
        EXPECT_TRUE(loaded) << first << ": " << loaded.error().to_string();
        if (!loaded) return {};
        const auto bytes = dravo::package::write_bundle(loaded->package);
        auto read = dravo::package::read_bundle(bytes);
        EXPECT_TRUE(read) << read.error().to_string();
        if (!read) return {};
        const fs::path second = first.string() + "-pulled";
        auto written = dravo::package::write_package_folder(second, *read);
        EXPECT_TRUE(written) << written.error().to_string();
        auto again = dravo::package::load_package_folder(second);
        EXPECT_TRUE(again) << again.error().to_string();
        if (!again) return {};
        // What the bundle loses, then what the folder's own text files lose.
        Issues told = loaded->warnings;
        for (auto& issue : dravo::package::folder_text_losses(*read)) told.push_back(issue);
        return {told, dravo::package::read_back_losses(loaded->package, again->package)};
    }

    fs::path dir_;
};

TEST_F(RoundTrip, EveryStarterComesBackWhole) {
    for (const std::string_view starter : starter_names) {
        const fs::path game = dir_ / std::string(starter);
        StringWriter out;
        ASSERT_TRUE(write_starter(game, starter, out)) << starter;
        const auto [warnings, differences] = trip(game);
        EXPECT_EQ(warnings, Issues{}) << starter << "\n"
                                      << PackageError::problems(warnings).to_string();
        EXPECT_EQ(differences, Issues{}) << starter << "\n"
                                         << PackageError::problems(differences).to_string();
    }
}

TEST_F(RoundTrip, EveryLossIsAWarning) {
    const fs::path game = dir_ / "lossy";
    fs::create_directories(game);
    std::ofstream(game / "tovlen.toml")
        << "name = \"Lossy\"\nengine_api = 1\ntick_hz = 30\nmax_players = 4\n\n"
           "[blocks.chat]\nversion = \"1\"\nsettings = { far = inf }\n\n"
           "[[items]]\nid = \"helmet\"\nslot = \"head\"\n\n"
           "[[items]]\nid = \"sword\"\nslot = \"weapon\"\nstats = { atk = 3, luck = 2 }\n\n"
           "[[items]]\nid = \"potion\"\nkind = \"consumable\"\nheal = 2.5\n\n"
           "[[items]]\nid = \"ether\"\nkind = \"consumable\"\nmp = 4\n";
    std::ofstream(game / "scene.json")
        << "{\"entities\": [{\"id\": \"a\", \"components\": {\"Part\": {\"size\": [1, 2.5]}}}]}";
    const auto [warnings, differences] = trip(game);
    EXPECT_EQ(warnings.size(), 5u) << PackageError::problems(warnings).to_string();
    EXPECT_EQ(differences, warnings) << PackageError::problems(differences).to_string();
}

}  // namespace
}  // namespace cli
