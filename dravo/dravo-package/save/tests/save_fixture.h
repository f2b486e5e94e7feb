#pragma once
// A temporary game folder for the writer's tests, and manifests read from text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "lib/sys/files.h"

namespace dravo::package::testing {

/// The blank starter's manifest.
inline constexpr std::string_view starter =
    "name = \"New Game\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n\n"
    "[blocks.chat]\nversion = \"1\"\n";

/// The manifest that `text` reads as; fails the test when it does not read.
inline Manifest manifest_of(std::string_view text) {
    auto value = parse_toml_value("tovlen.toml", text);
    EXPECT_TRUE(value.has_value()) << text;
    if (!value) return {};
    auto manifest = read_manifest(std::move(*value));
    EXPECT_TRUE(manifest.has_value()) << (manifest ? "" : manifest.error().front().to_string());
    return manifest ? *manifest : Manifest{};
}

/// A fresh empty folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("save_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void put(const std::string& relative, std::string_view text) {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string get(const std::string& relative) {
        auto text = sys::read_file(dir_ / relative);
        return text ? *text : std::string("<missing>");
    }

    std::filesystem::path dir_;
};

}  // namespace dravo::package::testing
