/*
 * Stores routes as parsed patterns and answers requests from that table. `add` splits a pattern
 * into segments and files methods of the same pattern under one entry. `find` tries every entry
 * with `matches`, keeps the best by `more_specific`, picks a method and only then decodes the
 * captured values. `dispatch` joins `find` and `run`, while a caller that wants the handler on
 * another thread can call the two separately.
 */
#include "lib/http/router.h"

#include <algorithm>
#include <exception>

#include "lib/base/text.h"

namespace http {

namespace {

// Keeps empty pieces and returns at least one: "a//b" gives "a", "" and "b", and "" gives one
// empty piece. The pattern "/" is therefore a single empty literal, which matches just the path
// "/".
std::vector<std::string_view> split_path(std::string_view rest) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto slash = rest.find('/');
        pieces.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        rest.remove_prefix(slash + 1);
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view Params::get(std::string_view name) const {
    for (const auto& [key, value] : values) {
        // What `find` captures is never empty, so for its results an empty text means that there
        // is no such name.
        if (key == name) return value;
    }
    return {};
}

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2 and fails, "%41" has size 3 and
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The output is not scanned again, so "%2541"
        // becomes "%41".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

base::Result<void> Router::add(std::string method, std::string_view pattern, Handler handler,
                               Work work) {
    // Every check in this method comes before the table is changed, so a failed call leaves the
    // routes as they were.
    if (pattern.empty() || pattern.front() != '/') {
        return base::fail("route pattern {} does not start with /", pattern);
    }
    Pattern parsed;
    const auto pieces = split_path(pattern.substr(1));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        Segment segment;
        if (piece.starts_with('{')) {
            // The shortest parameter is three characters, "{a}"; "{}" has no name.
            if (!piece.ends_with('}') || piece.size() < 3) {
                return base::fail("route pattern {}: malformed parameter {}", pattern, piece);
            }
            std::string_view name = piece.substr(1, piece.size() - 2);
            segment.kind = Segment::Kind::param;
            if (name.starts_with('*')) {
                // `name` still includes the star here, so a size below 2 is the nameless "{*}".
                if (i + 1 != pieces.size() || name.size() < 2) {
                    return base::fail("route pattern {}: a wildcard must be the last segment",
                                      pattern);
                }
                segment.kind = Segment::Kind::rest;
                name.remove_prefix(1);
            }
            segment.text = std::string(name);
        } else if (piece.find_first_of("{}") != std::string_view::npos) {
            return base::fail("route pattern {}: malformed segment {}", pattern, piece);
        } else {
            segment.text = std::string(piece);
        }
        parsed.segments.push_back(std::move(segment));
    }
    // Looks for an entry of the same shape: equal kinds in equal order, with equal literals.
    // Methods gather under that one entry, which lets `find` list them all in a 405.
    for (Pattern& existing : patterns_) {
        if (existing.segments.size() != parsed.segments.size()) continue;
        bool same_shape = true;
        bool same_names = true;
        for (std::size_t i = 0; i < parsed.segments.size(); ++i) {
            const Segment& a = existing.segments[i];
            const Segment& b = parsed.segments[i];
            if (a.kind != b.kind || (a.kind == Segment::Kind::literal && a.text != b.text)) {
                same_shape = false;
                break;
            }
            // Literals are known to be equal here, so only parameter names can differ. "/a/{id}"
            // after "/a/{key}" has the same shape but other names and is refused.
            if (a.text != b.text) same_names = false;
        }
        if (!same_shape) continue;
        if (!same_names) return base::fail("route pattern {} conflicts with another", pattern);
        for (const MethodRoute& route : existing.methods) {
            if (route.method == method) {
                return base::fail("route {} {} is already defined", method, pattern);
            }
        }
        existing.methods.push_back({std::move(method), std::move(handler), work});
        return {};
    }
    parsed.methods.push_back({std::move(method), std::move(handler), work});
    // May move the stored patterns, which invalidates handler pointers that an earlier `find`
    // returned.
    patterns_.push_back(std::move(parsed));
    return {};
}

bool Router::matches(const Pattern& pattern, std::string_view path,
                     std::vector<std::string_view>* captured) {
    if (path.empty() || path.front() != '/') return false;
    std::string_view rest = path.substr(1);
    // On a false result `captured` may hold a partial list, so it is meaningful only when this
    // method returns true. Its views point into `path`.
    captured->clear();
    for (std::size_t i = 0; i < pattern.segments.size(); ++i) {
        const Segment& segment = pattern.segments[i];
        if (segment.kind == Segment::Kind::rest) {
            // "/files/{*p}" does not match "/files/", since the wildcard needs at least one
            // character.
            if (rest.empty()) return false;
            captured->push_back(rest);
            return true;
        }
        const auto slash = rest.find('/');
        // A trailing slash counts: with "/a/{id}", the path "/a/b/" still has a slash at the last
        // segment and does not match.
        const bool last = i + 1 == pattern.segments.size();
        // The last literal or parameter must take the rest whole; earlier ones need a "/" after.
        if (last != (slash == std::string_view::npos)) return false;
        const std::string_view piece = rest.substr(0, slash);
        if (segment.kind == Segment::Kind::literal) {
            // Literals are compared with the path as sent, so "/%61" does not match the pattern
            // "/a".
            if (piece != segment.text) return false;
        } else {
            if (piece.empty()) return false;
            // The path is split before decoding, so "x%2Fy" stays one segment and becomes "x/y"
            // only in `find`.
            captured->push_back(piece);
        }
        rest = last ? std::string_view() : rest.substr(slash + 1);
    }
    return true;
}

bool Router::more_specific(const Pattern& a, const Pattern& b) {
    const std::size_t n = std::min(a.segments.size(), b.segments.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ka = a.segments[i].kind;
        const auto kb = b.segments[i].kind;
        // Relies on the order of `Kind`: literal, param, rest. The first difference decides, so
        // for "/a/b" the pattern "/a/{x}" beats "/{y}/b".
        if (ka != kb) return ka < kb;
    }
    return a.segments.size() > b.segments.size();
}

std::variant<Router::Found, Response> Router::find(const Request& request) const {
    const Pattern* best = nullptr;
    std::vector<std::string_view> captured;
    std::vector<std::string_view> best_captured;
    for (const Pattern& pattern : patterns_) {
        if (!matches(pattern, request.path, &captured)) continue;
        // Two entries that match the same path cannot tie. With equal kinds their literals would
        // be equal as well, and `add` keeps such patterns in one entry, so the order of adding
        // does not matter.
        if (best == nullptr || more_specific(pattern, *best)) {
            best = &pattern;
            best_captured = captured;
        }
    }
    if (best == nullptr) return Response::empty(status::not_found);

    // Only the best pattern's methods count. If "/a/b" has just POST, GET on it gives 405 even
    // when "/a/{x}" has GET.
    const MethodRoute* chosen = nullptr;
    for (const MethodRoute& route : best->methods) {
        if (route.method == request.method) chosen = &route;
    }
    // A HEAD route of its own takes precedence; GET stands in only without one.
    if (chosen == nullptr && request.method == "HEAD") {
        for (const MethodRoute& route : best->methods) {
            if (route.method == "GET") chosen = &route;
        }
    }
    if (chosen == nullptr) {
        std::vector<std::string> allowed;
        for (const MethodRoute& route : best->methods) {
            allowed.push_back(route.method);
            if (route.method == "GET") allowed.push_back("HEAD");
        }
        std::sort(allowed.begin(), allowed.end());
        // `unique` drops only neighbours, hence the sort. The duplicate arises when a pattern has
        // both GET and HEAD routes.
        allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
        std::string allow;
        for (const std::string& method : allowed) {
            if (!allow.empty()) allow += ", ";
            allow += method;
        }
        Response refused = Response::empty(status::method_not_allowed);
        refused.headers.emplace_back("allow", std::move(allow));
        return refused;
    }

    // The handler pointer refers into `patterns_`, so the router must outlive `found` and get no
    // new routes meanwhile.
    Found found{.handler = &chosen->handler, .work = chosen->work};
    std::size_t next = 0;
    for (const Segment& segment : best->segments) {
        if (segment.kind == Segment::Kind::literal) continue;
        // There is one capture for each segment that is not a literal, in the same order, so
        // `next` advances only for those.
        auto decoded = percent_decode(best_captured[next++]);
        if (!decoded || !base::is_valid_utf8(*decoded)) {
            return Response::empty(status::bad_request);
        }
        found.params.values.emplace_back(segment.text, std::move(*decoded));
    }
    return found;
}

Response Router::run(const Found& found, const Request& request) {
    try {
        // An empty `std::function` throws `std::bad_function_call` when called, so such a handler
        // also ends as a 500.
        return (*found.handler)(request, found.params);
    } catch (const std::exception&) {
        return Response::empty(status::internal_server_error);
    }
}

Response Router::dispatch(const Request& request) const {
    auto found = find(request);
    if (auto* answer = std::get_if<Response>(&found)) return std::move(*answer);
    return run(std::get<Found>(found), request);
}

}  // namespace http
