#pragma once
// The game server's address from a running `dev --headless` (header only).

#include <regex>
#include <string>

#include "tests/e2e/support/running.h"

namespace e2e {

/// Waits for the watching line of `dev`, then reads "Game server: ws://..." from its output;
/// empty when either is missing.
inline std::string server_url(Running& dev) {
    if (!dev.wait_for_out("Press Ctrl+C to stop.\n")) return {};
    std::smatch match;
    if (!std::regex_search(dev.out, match, std::regex(R"(Game server: (ws://[0-9.]+:\d+))"))) {
        return {};
    }
    return match[1];
}

}  // namespace e2e
