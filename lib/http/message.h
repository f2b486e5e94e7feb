#pragma once
// Requests and answers as plain values, independent of the HTTP library underneath.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

/// Well-known status codes used by the router and the server.
namespace status {
inline constexpr unsigned ok = 200;
inline constexpr unsigned no_content = 204;
inline constexpr unsigned bad_request = 400;
inline constexpr unsigned forbidden = 403;
inline constexpr unsigned not_found = 404;
inline constexpr unsigned method_not_allowed = 405;
inline constexpr unsigned misdirected_request = 421;
inline constexpr unsigned payload_too_large = 413;
inline constexpr unsigned header_fields_too_large = 431;
inline constexpr unsigned internal_server_error = 500;
}  // namespace status

/// One received request. Header names are kept in lower case.
struct Request {
    /// The method as sent ("GET", "POST" ...).
    std::string method;
    /// The target's path, still percent-encoded, without the query.
    std::string path;
    /// The text after the first "?" of the target, if any.
    std::string query;
    std::vector<std::pair<std::string, std::string>> headers;
    /// The whole body (bytes).
    std::string body;

    /// The first value of header `name` (compared without regard to case).
    std::optional<std::string_view> header(std::string_view name) const;
};

/// An answer. The server adds content-length itself.
struct Response {
    unsigned status = status::ok;
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body (bytes).
    std::string body;

    /// An answer with `status`, no headers and an empty body.
    static Response empty(unsigned status);
    /// A 200 answer with header content-type set to `content_type`.
    static Response with_body(std::string content_type, std::string body);
};

}  // namespace http
