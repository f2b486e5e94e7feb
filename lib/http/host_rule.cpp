#include "lib/http/host_rule.h"

#include <array>
#include <cctype>
#include <string>

namespace http {

bool names_loopback_host(std::string_view host, std::uint16_t port) {
    const std::string with_port = ":" + std::to_string(port);
    if (host.ends_with(with_port)) host.remove_suffix(with_port.size());
    std::string name(host);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    constexpr std::array<std::string_view, 3> loopback = {"127.0.0.1", "localhost", "[::1]"};
    for (const std::string_view allowed : loopback) {
        if (name == allowed) return true;
    }
    return false;
}

}  // namespace http
