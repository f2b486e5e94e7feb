#pragma once
// Shared pieces of the server tests: a temporary copy of a fixture game folder and the inputs
// of a server on it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/session/server.h"
#include "morva/morva-world/package/validate.h"

namespace dravo::server::testing {

/// A temporary folder holding a copy of tests/fixtures/{name}, removed at the end.
class GameFolder {
  public:
    explicit GameFolder(const std::string& name = "tiny") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tovlen-server-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                 "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::copy(
            std::filesystem::path(TOVLEN_SOURCE_DIR) / "dravo/dravo-server/tests/fixtures" / name,
            path_, std::filesystem::copy_options::recursive);
    }
    ~GameFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    /// The folder as the loader reads it.
    package::Package load() const {
        auto loaded =
            package::load_package_folder(path_, morva::world::package::package_load_options());
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().to_string());
        return loaded ? loaded->package : package::Package{};
    }

  private:
    std::filesystem::path path_;
};

/// Server inputs for the folder with the default options.
inline ServerInputs inputs_for(const GameFolder& folder) {
    ServerInputs inputs;
    inputs.options = default_server_options();
    inputs.options.game_folder = folder.path();
    inputs.package = folder.load();
    return inputs;
}

}  // namespace dravo::server::testing
