#include "lib/http/host_rule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace http {
namespace {

// True when `digits` is `port` in decimal without a sign or leading zeros.
bool is_port(std::string_view digits, std::uint16_t port) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() && value == port;
}

bool same_ascii_lower(std::string_view text, std::string_view lower) {
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

bool names_loopback_host(std::string_view host, std::uint16_t port) {
    // A ":port" suffix follows the last colon, unless that colon is inside IPv6 brackets.
    const auto colon = host.rfind(':');
    const auto bracket = host.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        if (!is_port(host.substr(colon + 1), port)) return false;
        host = host.substr(0, colon);
    }
    constexpr std::array<std::string_view, 3> loopback = {"127.0.0.1", "localhost", "[::1]"};
    return std::any_of(loopback.begin(), loopback.end(),
                       [&](std::string_view name) { return same_ascii_lower(host, name); });
}

}  // namespace http
