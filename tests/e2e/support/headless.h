#pragma once
// Small steps of the end-to-end tests of `dev --headless`: a starter's folder and the game
// server's port from the command's output (header only).

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/support/process.h"

namespace e2e {

/// `tovlen-cli init` of `starter` into `parent`/`starter`; the folder, empty when it failed.
inline std::filesystem::path init_starter(const std::filesystem::path& parent,
                                          const std::string& starter) {
    const std::filesystem::path dir = parent / starter;
    if (run_cli({"init", dir.string(), "--starter", starter}).status != 0) return {};
    return dir;
}

/// The port of "Game server: ws://127.0.0.1:{port}" in `out`; 0 when it is not there.
inline std::uint16_t game_port(const std::string& out) {
    std::smatch match;
    if (!std::regex_search(out, match,
                           std::regex(R"((?:^|\n)Game server: ws://127\.0\.0\.1:(\d+)\n)"))) {
        return 0;
    }
    return static_cast<std::uint16_t>(std::stoi(match[1]));
}

}  // namespace e2e
