#pragma once
// The router: routes of a method and a path pattern, each with its handler. A pattern is a
// list of "/"-separated segments: a literal, "{name}" (one non-empty segment) or, last,
// "{*name}" (the non-empty rest of the path). The most specific pattern that matches the path
// wins (a literal before a parameter before a wildcard, segment by segment); then the method
// picks the handler, HEAD falling back to GET. No pattern: 404. A pattern without the method:
// 405 with an allow header. Captured values are percent-decoded and must be UTF-8 (else 400).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/base/error.h"
#include "lib/http/message.h"

namespace http {

/// The values a route's pattern captured, percent-decoded, in pattern order.
struct Params {
    std::vector<std::pair<std::string, std::string>> values;
    /// The value captured under `name`, or an empty text.
    std::string_view get(std::string_view name) const;
};

/// Answers one request; runs on a runtime thread or, for blocking routes, a worker.
using Handler = std::function<Response(const Request&, const Params&)>;

/// Where a route's handler runs.
enum class Work {
    Inline,    ///< on the runtime thread that read the request: quick, never waits
    Blocking,  ///< on a worker of the server, for handlers that wait on files
};

/// A table of routes. Built once, then shared read-only by every connection.
class Router {
  public:
    /// A route's handler and what its pattern captured.
    struct Found {
        const Handler* handler = nullptr;
        Work work = Work::Inline;
        Params params;
    };

    /// Adds a route. Fails on a malformed pattern, a method that the same pattern already has,
    /// or a pattern that differs from another only in its parameter names.
    base::Result<void> add(std::string method, std::string_view pattern, Handler handler,
                           Work work = Work::Inline);

    /// The handler for `request`, or the router's own answer (400, 404, 405).
    std::variant<Found, Response> find(const Request& request) const;

    /// Runs a found handler on the calling thread; a handler that throws gives 500.
    static Response run(const Found& found, const Request& request);

    /// Finds and runs the handler on the calling thread.
    Response dispatch(const Request& request) const;

  private:
    struct Segment {
        enum class Kind { literal, param, rest } kind = Kind::literal;
        std::string text;  // the literal, or the parameter's name
    };
    struct MethodRoute {
        std::string method;
        Handler handler;
        Work work = Work::Inline;
    };
    struct Pattern {
        std::vector<Segment> segments;
        std::vector<MethodRoute> methods;
    };

    static bool matches(const Pattern& pattern, std::string_view path,
                        std::vector<std::string_view>* captured);
    static bool more_specific(const Pattern& a, const Pattern& b);

    std::vector<Pattern> patterns_;
};

/// `text` with every "%XY" replaced by the byte 0xXY; nothing when a "%" is not followed by two
/// hex digits.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace http
