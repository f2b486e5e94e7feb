/*
 * Reduces the Host fields and target of a request to one authority text and decides whether that
 * text names this machine. `loopback_refusal` drives the check: `request_host` picks the text and
 * passes each candidate through `parse_authority`, then `names_loopback_host` splits off the port
 * and compares the name. `request_host` and `origin_form` both rely on `absolute_prefix`, so they
 * agree on which targets carry an authority. The views handed back point into the caller's text,
 * which must outlive them.
 */
#include "lib/http/host_rule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "lib/http/message.h"

namespace http {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A character of a registered name or an IPv4 address: unreserved, sub-delims or '%'.
bool is_name_char(char c) {
    constexpr std::string_view others = "-._~%!$&'()*+,;=";
    // '@' and ':' are not in the set, so "u@h" is no name.
    return is_alpha(c) || is_digit(c) || others.find(c) != std::string_view::npos;
}

bool visible_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes from 0x80 up would be negative in a signed char; as unsigned they fail the upper
        // bound. A space passes here and is turned down later as malformed instead.
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f;
    });
}

// A port in decimal digits (leading zeros allowed) whose value fits 16 bits.
std::optional<std::uint16_t> read_port(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
    // Strips leading zeros but keeps the last digit: "0080" becomes "80" and "000" becomes "0".
    // The check above for empty text keeps `size() - 1` from wrapping.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for `unsigned` comes back as an error from `from_chars`; one such as
    // 65536 parses and is caught by the comparison.
    if (error != std::errc() || end != digits.data() + digits.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// True when `digits` is `port` in decimal without a sign or leading zeros.
bool is_port(std::string_view digits, std::uint16_t port) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
    const auto value = read_port(digits);
    return value && *value == port;
}

bool same_ascii_lower(std::string_view text, std::string_view lower) {
    // Texts of different length compare unequal. Only the first text is lowered, so `lower` must
    // already be in lower case.
    return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// The length of an absolute-form target's scheme and "://", 0 for any other target.
std::size_t absolute_prefix(std::string_view target) {
    const auto end = target.find("://");
    if (end == std::string_view::npos || end == 0 || !is_alpha(target.front())) return 0;
    const std::string_view scheme = target.substr(0, end);
    const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
    });
    return plain ? end + 3 : 0;
}

}  // namespace

std::expected<Authority, HostFault> parse_authority(std::string_view text) {
    const auto fault = std::unexpected(HostFault::malformed);
    // Checked before any splitting, so a byte outside the range is reported as `encoding` wherever
    // it stands.
    if (!visible_ascii(text)) return std::unexpected(HostFault::encoding);
    std::string_view name = text;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // `close == 1` is the empty pair "[]".
        if (close == std::string_view::npos || close == 1) return fault;
        const std::string_view address = text.substr(1, close - 1);
        if (!std::all_of(address.begin(), address.end(),
                         [](char c) { return is_hex(c) || c == ':' || c == '.'; })) {
            return fault;
        }
        name = text.substr(0, close + 1);
        rest = text.substr(close + 1);
    } else if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        // The first colon splits, so an IPv6 address without brackets fails below: "::1" leaves an
        // empty name, and "1::2" leaves ":2" as its port.
        name = text.substr(0, colon);
        rest = text.substr(colon);
    }
    if (!name.empty() && name.front() != '[' &&
        !std::all_of(name.begin(), name.end(), is_name_char)) {
        return fault;
    }
    Authority out{name, std::nullopt};
    if (rest.empty()) return out;
    // After a closing bracket only a port may follow, so "[::1]x" fails. ":80" fails for its empty
    // name, although a wholly empty text was accepted above.
    if (rest.front() != ':' || name.empty()) return fault;
    out.port = read_port(rest.substr(1));
    if (!out.port) return fault;
    return out;
}

std::expected<std::string_view, HostFault> request_host(
    std::span<const std::string_view> host_fields, std::string_view target) {
    if (host_fields.empty()) return std::unexpected(HostFault::missing);
    if (host_fields.size() > 1) return std::unexpected(HostFault::repeated);
    std::string_view host = host_fields.front();
    // The Host field is checked even when the target replaces it below, so a malformed field
    // refuses the request in either case.
    if (auto checked = parse_authority(host); !checked) return std::unexpected(checked.error());
    if (const std::size_t prefix = absolute_prefix(target); prefix > 0) {
        const std::string_view rest = target.substr(prefix);
        host = rest.substr(0, rest.find_first_of("/?#"));
        if (auto checked = parse_authority(host); !checked) return std::unexpected(checked.error());
    }
    return host;
}

std::string origin_form(std::string_view target) {
    const std::size_t prefix = absolute_prefix(target);
    if (prefix == 0) return std::string(target);
    const std::string_view rest = target.substr(prefix);
    const auto path = rest.find_first_of("/?#");
    // With nothing, or only a fragment, after the authority there is no path to keep.
    if (path == std::string_view::npos || rest[path] == '#') return "/";
    std::string origin;
    // A query alone gets the root path before it.
    if (rest[path] == '?') origin = "/";
    origin += rest.substr(path);
    return origin;
}

bool is_loopback_name(std::string_view name) {
    constexpr std::array<std::string_view, 3> loopback = {"127.0.0.1", "localhost", "[::1]"};
    return std::any_of(loopback.begin(), loopback.end(),
                       [&](std::string_view known) { return same_ascii_lower(name, known); });
}

bool names_loopback_host(std::string_view host, std::uint16_t port) {
    // A ":port" suffix follows the last colon, unless that colon is inside IPv6 brackets.
    const auto colon = host.rfind(':');
    const auto bracket = host.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        // In "[::1]" the last colon lies before the bracket and the text stays whole; in
        // "[::1]:8080" it lies after, and "8080" must equal `port`.
        if (!is_port(host.substr(colon + 1), port)) return false;
        host = host.substr(0, colon);
    }
    return is_loopback_name(host);
}

std::optional<unsigned> loopback_refusal(std::span<const std::string_view> host_fields,
                                         std::string_view target, std::uint16_t port) {
    const auto host = request_host(host_fields, target);
    if (!host) return status::bad_request;
    if (!names_loopback_host(*host, port)) return status::misdirected_request;
    return std::nullopt;
}

}  // namespace http
