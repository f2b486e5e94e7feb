/*
 * Checks the router without a socket: requests are built in place, passed to dispatch, and the
 * returned status, body and headers are compared. Most routes use a handler that writes its own
 * name and parameters into the body, so the body shows which pattern won and what it captured.
 * Registration is tested through the result of add, which reports a refused pattern.
 */
#include "lib/http/router.h"

#include <gtest/gtest.h>

#include <string>

namespace http {
namespace {

// The name is captured by value because the handler outlives this call. For "/users/7" the "user"
// handler answers "user id=7".
Handler echo(std::string name) {
    return [name](const Request&, const Params& params) {
        std::string body = name;
        for (const auto& [key, value] : params.values) body += " " + key + "=" + value;
        return Response::with_body("text/plain", body);
    };
}

// The wildcard is added before the user routes, and "/users/{id}" before "/users/me", so the cases
// pass only if specificity, not registration order, decides. EXPECT is used because a fatal ASSERT
// cannot stand in a function that returns a value.
Router table_router() {
    Router router;
    EXPECT_TRUE(router.add("GET", "/", echo("index")));
    EXPECT_TRUE(router.add("POST", "/diagnostic", echo("diagnostic")));
    EXPECT_TRUE(router.add("GET", "/{*file}", echo("file")));
    EXPECT_TRUE(router.add("GET", "/users/{id}", echo("user")));
    EXPECT_TRUE(router.add("DELETE", "/users/{id}", echo("delete")));
    EXPECT_TRUE(router.add("GET", "/users/me", echo("me")));
    return router;
}

// The path selects one pattern first, and a method it lacks gives 405 with no fallback to a
// broader pattern. The allow list is in alphabetical order and gains HEAD wherever GET is
// registered.
TEST(Router, PicksTheMostSpecificPatternThenTheMethod) {
    const Router router = table_router();
    struct Case {
        const char* method;
        const char* path;
        unsigned status;
        const char* body;
        // Null when the answer must carry no allow header at all.
        const char* allow;
    };
    // Captured text is percent-decoded after matching, so "%2F" yields a slash inside the value,
    // and dot segments reach the handler unresolved. Broken escapes give 400, as does "%ff", which
    // decodes to invalid UTF-8. A HEAD answer still has its body at this level.
    const Case cases[] = {
        {"GET", "/", 200, "index", nullptr},
        {"HEAD", "/", 200, "index", nullptr},
        {"POST", "/diagnostic", 200, "diagnostic", nullptr},
        // The literal pattern wins over the wildcard, so its other methods are refused.
        {"GET", "/diagnostic", 405, "", "POST"},
        {"GET", "/app.js", 200, "file file=app.js", nullptr},
        {"GET", "/a/b/c.js", 200, "file file=a/b/c.js", nullptr},
        {"GET", "//x", 200, "file file=/x", nullptr},
        {"GET", "/dir/", 200, "file file=dir/", nullptr},
        {"GET", "/a%2Fb%20c", 200, "file file=a/b c", nullptr},
        {"GET", "/%2e%2e/secret", 200, "file file=../secret", nullptr},
        {"POST", "/app.js", 405, "", "GET, HEAD"},
        {"GET", "/users/7", 200, "user id=7", nullptr},
        {"GET", "/users/me", 200, "me", nullptr},
        {"DELETE", "/users/7", 200, "delete id=7", nullptr},
        {"PUT", "/users/7", 405, "", "DELETE, GET, HEAD"},
        // No parameter matches an empty segment, so the wildcard takes it.
        {"GET", "/users/", 200, "file file=users/", nullptr},
        {"GET", "/bad%zz", 400, "", nullptr},
        {"GET", "/bad%4", 400, "", nullptr},
        {"GET", "/bad%ff", 400, "", nullptr},
        {"GET", "*", 404, "", nullptr},
    };
    for (const auto& c : cases) {
        const Response answer = router.dispatch(Request{.method = c.method, .path = c.path});
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(answer.body, c.body) << c.method << " " << c.path;
        const auto allow = std::find_if(answer.headers.begin(), answer.headers.end(),
                                        [](const auto& h) { return h.first == "allow"; });
        if (c.allow) {
            ASSERT_NE(allow, answer.headers.end()) << c.path;
            EXPECT_EQ(allow->second, c.allow) << c.path;
        } else {
            EXPECT_EQ(allow, answer.headers.end()) << c.path;
        }
    }
}

TEST(Router, WithoutAWildcardUnknownPathsAre404) {
    Router router;
    ASSERT_TRUE(router.add("GET", "/", echo("index")));
    EXPECT_EQ(router.dispatch(Request{.method = "GET", .path = "/index.html"}).status, 404);
    EXPECT_EQ(router.dispatch(Request{.method = "GET", .path = "/"}).status, 200);
}

// A pattern may be shared by several methods, but its parameter name must stay the same:
// "/a/{other}" is refused even for a new method.
TEST(Router, RefusesMalformedAndConflictingPatterns) {
    Router router;
    ASSERT_TRUE(router.add("GET", "/a/{id}", echo("a")));
    EXPECT_FALSE(router.add("GET", "/a/{id}", echo("again")));
    EXPECT_FALSE(router.add("POST", "/a/{other}", echo("renamed")));
    EXPECT_TRUE(router.add("POST", "/a/{id}", echo("post")));
    // In turn: empty, no leading slash, a wildcard before the end, two kinds of missing name,
    // braces inside a segment, and an unclosed brace.
    for (const char* bad : {"", "a", "/{*rest}/x", "/{}", "/{*}", "/a{b}", "/{open"}) {
        EXPECT_FALSE(router.add("GET", bad, echo("bad"))) << bad;
    }
}

TEST(Router, AThrowingHandlerGives500) {
    Router router;
    // The return type is spelled out because a body that only throws would deduce void and not fit
    // Handler.
    ASSERT_TRUE(router.add("GET", "/", [](const Request&, const Params&) -> Response {
        throw std::runtime_error("boom");
    }));
    EXPECT_EQ(router.dispatch(Request{.method = "GET", .path = "/"}).status, 500);
}

// The stored names are in lower case. The result is an optional, so a header present with an empty
// value differs from an absent one.
TEST(Request, HeaderNamesCompareWithoutCase) {
    const Request request{.headers = {{"x-tovlen-preview", ""}, {"content-type", "a"}}};
    EXPECT_EQ(request.header("X-Tovlen-Preview"), "");
    EXPECT_EQ(request.header("CONTENT-TYPE"), "a");
    EXPECT_FALSE(request.header("accept"));
}

}  // namespace
}  // namespace http
