#pragma once
// The game server's address as the preview page of a running `dev` or `preview` hands it to the
// browser client ("ws://127.0.0.1:port"), read over HTTP from the page.

#include <cstdint>
#include <regex>
#include <string>

#include "lib/http/tests/raw_client.h"

namespace e2e {

/// The game address that the page's client script carries; empty when none is found.
inline std::string game_address_in_page(std::uint16_t preview_port) {
    const auto page = http::testing::exchange(preview_port, "GET", "/");
    std::smatch match;
    if (page.status != 200 ||
        !std::regex_search(page.body, match,
                           std::regex(R"re(searchParams\.set\("ws", "(ws://[0-9.]+:\d+)"\))re"))) {
        return "";
    }
    return match[1];
}

}  // namespace e2e
