/*
 * Checks the AI run grant at two levels. The first test feeds JSON straight to the reader, with
 * accepted and refused records in one table; the second runs the whole coroutine against a
 * FakePlatform and looks at both the request sent and the result returned.
 */
#include "dravo/dravo-platform-api/hosted/client_credits.h"

#include <gtest/gtest.h>

#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-platform-api/testing/run_task.h"

namespace dravo::platform_api {
namespace {

using testing::FakePlatform;
using testing::run_task;
using testing::ScriptedAnswer;

TEST(AiRunGrant, RecordsAndRefusals) {
    struct Case {
        const char* json;
        // Without a value the case expects a refusal, and error_part is the text its message must
        // contain.
        std::optional<AiRunGrant> grant;
        const char* error_part;
    };
    // The accepted rows cover a skipped unknown key with a nested value, a negative runs_left, a
    // null proxy and the array form. The refused ones cover a missing field, a repeated key, a
    // number where a bool belongs and a bare number: 1 is not taken as true.
    const Case cases[] = {
        {R"({"strong":false,"runs_left":3})", AiRunGrant{false, 3, std::nullopt, "anthropic", ""},
         ""},
        {R"({"x":{"y":[1]},"strong":true,"runs_left":-2,"proxy":{"base_url":"u","token":"t"},"provider":"p","model":"m"})",
         AiRunGrant{true, -2, AiProxy{"u", "t"}, "p", "m"}, ""},
        {R"({"strong":true,"runs_left":0,"proxy":null})",
         AiRunGrant{true, 0, std::nullopt, "anthropic", ""}, ""},
        {"[true,0]", AiRunGrant{true, 0, std::nullopt, "anthropic", ""}, ""},
        {R"({"runs_left":3})", std::nullopt, "strong"},
        {R"({"strong":true,"strong":true,"runs_left":3})", std::nullopt, "strong"},
        {R"({"strong":1,"runs_left":3})", std::nullopt, "strong"},
        {"5", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        auto grant = deserialize_ai_run_grant(c.json);
        if (c.grant) {
            ASSERT_TRUE(grant) << c.json << ": " << grant.error();
            EXPECT_EQ(*grant, *c.grant) << c.json;
        } else {
            // Asserted rather than expected, because error() may only be read when there is no
            // value.
            ASSERT_FALSE(grant) << c.json;
            EXPECT_NE(grant.error().find(c.error_part), std::string::npos) << grant.error();
        }
    }
}

// Three rounds on one route, each scripted just before its call: a grant, a refusal by the
// platform and an answer that cannot be decoded.
TEST(AiRunGrant, AsksThePlatformForOneRun) {
    FakePlatform fake;
    fake.script("POST", "/api/ai/runs",
                ScriptedAnswer{200, "application/json", R"({"strong":false,"runs_left":4})"});
    auto grant = run_task(request_ai_run(new_platform_client(fake.base(), "tok"), "new_game"));
    ASSERT_TRUE(grant) << grant.error().to_string();
    EXPECT_EQ(grant->runs_left, 4);
    const auto requests = fake.requests();
    // Exactly one request: the grant is asked for once, with no extra attempt.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"kind":"new_game"})");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer tok");
    EXPECT_EQ(requests[0].header("content-type"), "application/json");

    fake.script("POST", "/api/ai/runs",
                ScriptedAnswer{
                    429, "application/json",
                    R"({"error":"no_runs","message":"No AI runs left today.","problems":["x"]})"});
    auto refused = run_task(request_ai_run(new_platform_client(fake.base(), "tok"), "edit"));
    ASSERT_FALSE(refused);
    // The message of the platform's own error body must reach the caller unchanged.
    EXPECT_EQ(refused.error().body.message, "No AI runs left today.");

    // Status 200, but strong is missing: the failure arises in the reader, so it must surface as
    // "unreachable" with the field named in the message.
    fake.script("POST", "/api/ai/runs",
                ScriptedAnswer{200, "application/json", R"({"runs_left":1})"});
    auto bad = run_task(request_ai_run(new_platform_client(fake.base(), "tok"), "fix"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().body.error, "unreachable");
    EXPECT_NE(bad.error().body.message.find("strong"), std::string::npos)
        << bad.error().body.message;
}

}  // namespace
}  // namespace dravo::platform_api
