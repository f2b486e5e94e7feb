#include "lib/mcp/host_rules.h"

#include <algorithm>

namespace mcp {
namespace {

bool visible_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x20 &&
                                           static_cast<unsigned char>(c) < 0x7f; });
}

bool is_port(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host name of an authority "name", "name:port", "[v6]" or "[v6]:port"; none when
// malformed.
std::optional<std::string> host_name(std::string_view authority) {
    if (authority.empty()) return std::nullopt;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !is_port(rest.substr(1)))) return std::nullopt;
        return std::string(authority.substr(1, close - 1));
    }
    const auto colon = authority.find(':');
    std::string_view name = authority.substr(0, colon);
    if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1))) {
        return std::nullopt;
    }
    if (name.empty() || name.find_first_of(" /\\@[]") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool loopback_name(const std::string& name) {
    return name == "localhost" || name == "127.0.0.1" || name == "::1";
}

}  // namespace

std::optional<HttpRefusal> check_host(std::optional<std::string_view> host) {
    if (!host) return HttpRefusal{400, "Bad Request: missing Host header"};
    if (!visible_text(*host)) return HttpRefusal{400, "Bad Request: Invalid Host header encoding"};
    const auto name = host_name(*host);
    if (!name) return HttpRefusal{400, "Bad Request: Invalid Host header"};
    if (!loopback_name(*name)) return HttpRefusal{403, "Forbidden: Host header is not allowed"};
    return std::nullopt;
}

std::optional<HttpRefusal> check_origin(std::optional<std::string_view> origin) {
    if (!origin) return std::nullopt;
    const HttpRefusal refused{403, "Forbidden: Origin header is not allowed"};
    std::string_view rest = *origin;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return refused;
    }
    if (!visible_text(rest)) return refused;
    const auto name = host_name(rest);
    if (!name || !loopback_name(*name)) return refused;
    return std::nullopt;
}

}  // namespace mcp
