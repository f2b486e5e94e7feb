#pragma once
// The preview page: the client script that tells the browser client where the game server
// listens and sends its script errors back, and its injection into the page.

#include <string>
#include <string_view>

namespace cli {

/// The client script with every "$WS" replaced by `game_address` ("ws://ip:port").
std::string client_script(std::string_view game_address);

/// `page` with its first "</head>" replaced by "<script>", `script` and "</script></head>"; a
/// page without "</head>" comes back unchanged.
std::string inject_client_script(std::string_view page, std::string_view script);

}  // namespace cli
