// The request frame and the calls against the fake platform on 127.0.0.1: addresses, the
// bearer token, success and error statuses, failures without an answer, TLS and the calls'
// own readings of 404, 202 and 204.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include "dravo/dravo-platform-api/calls.h"
#include "dravo/dravo-platform-api/request.h"
#include "dravo/dravo-platform-api/testing/fake_platform.h"
#include "dravo/dravo-platform-api/testing/run_task.h"

namespace dravo::platform_api {
namespace {

using namespace std::string_literals;
using testing::FakeOptions;
using testing::FakePlatform;
using testing::run_task;
using testing::ScriptedAnswer;

PlatformClient signed_in(const FakePlatform& fake, std::string base = {}) {
    return new_platform_client(base.empty() ? fake.base() : base, fake.options().session_token);
}

/// A port on 127.0.0.1 where nothing listens.
std::uint16_t closed_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(PlatformClient, AddressesAndAuthorization) {
    FakePlatform fake;
    for (const std::string suffix : {"", "/", "///"}) {
        SCOPED_TRACE(suffix);
        fake.clear_requests();
        auto me = run_task(get_me(signed_in(fake, fake.base() + suffix)));
        ASSERT_TRUE(me) << me.error().to_string();
        EXPECT_EQ(me->handle, "ada");
        const auto requests = fake.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, "/api/me");
        EXPECT_EQ(requests[0].header("authorization"), "Bearer " + fake.options().session_token);
        EXPECT_EQ(requests[0].header("user-agent"), std::nullopt);
        EXPECT_EQ(requests[0].header("accept"), std::nullopt);
    }
    EXPECT_EQ(new_platform_client("////", std::nullopt).base(), "");
    // A base with a path of its own keeps it; a client without token sends no authorization.
    fake.clear_requests();
    auto anonymous = run_task(get_me(new_platform_client(fake.base() + "/v2/", std::nullopt)));
    ASSERT_FALSE(anonymous);
    EXPECT_EQ(fake.requests().at(0).target, "/v2/api/me");
    EXPECT_EQ(fake.requests().at(0).header("authorization"), std::nullopt);
}

TEST(PlatformClient, StatusesAndBodies) {
    FakePlatform fake;
    const auto client = signed_in(fake);
    struct Case {
        ScriptedAnswer answer;
        std::string outcome;  // "ok" or the error text
    };
    const std::string url = fake.base() + "/api/me";
    const std::string me = R"({"id":1,"handle":"h","display_name":"D","age_band":"a","roles":[]})";
    const Case cases[] = {
        {{200, "application/json", me}, "ok"},
        {{204, "application/json", ""},
         "unreachable (0): error decoding response body from " + url},
        {{299, "text/plain; charset=utf-16", me}, "ok"},
        {{200, "text/html", "<html></html>"},
         "unreachable (0): error decoding response body from " + url},
        {{300, "text/plain", "moved"}, "http (300): moved"},
        {{304, "", ""}, "http (304): "},
        {{403, "application/json",
          R"({"error":"forbidden","message":"not yours","problems":["a","b"]})"},
         "forbidden (403): not yours\n  a\n  b"},
        {{502, "text/html", "<h1>Bad Gateway</h1>"}, "http (502): <h1>Bad Gateway</h1>"},
        {{500, "application/json; charset=windows-1252", "caf\xE9"}, "http (500): caf\xC3\xA9"},
        {{.close = true},
         "unreachable (0): error sending request for url (" + url +
             "): Server returned nothing (no headers, no data)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        fake.script("GET", "/api/me", c.answer);
        // curl sends once more when a reused connection closes without an answer.
        if (c.answer.close) fake.script("GET", "/api/me", c.answer);
        auto result = run_task(get_me(client));
        EXPECT_EQ(result ? "ok" : result.error().to_string(), c.outcome);
    }
}

// An answer that keeps coming, however slowly, is never cut off: only a transfer that moves
// nothing at all for the stall limit ends. The drip stays under one byte a second for longer
// than the limit.
TEST(PlatformClient, SlowAnswersRunToTheirEnd) {
    FakePlatform fake;
    const std::string me =
        R"({"id":1,"handle":"slow","display_name":"D","age_band":"a","roles":[]})";
    fake.script("GET", "/api/me",
                {.body = std::string(8, ' ') + me,
                 .drip_bytes = 8,
                 .drip_gap = std::chrono::milliseconds(1500)});
    HttpOptions options;
    options.stall_limit = std::chrono::seconds(3);
    auto slow = run_task(get_me(new_platform_client(fake.base(), "t", options)));
    ASSERT_TRUE(slow) << slow.error().to_string();
    EXPECT_EQ(slow->handle, "slow");
}

TEST(PlatformClient, FailuresWithoutAnAnswer) {
    const std::string closed = fmt::format("http://127.0.0.1:{}", closed_port());
    auto refused = run_task(get_me(new_platform_client(closed, "t")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().to_string(), "unreachable (0): error sending request for url (" +
                                               closed + "/api/me): Couldn't connect to server");

    FakePlatform fake;
    fake.script_next({.silent = true});
    HttpOptions quick;
    quick.stall_limit = std::chrono::seconds(1);
    auto silent = run_task(get_me(new_platform_client(fake.base(), "t", quick)));
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.error().to_string(), "unreachable (0): error sending request for url (" +
                                              fake.base() +
                                              "/api/me): the GET request moved no data for 1 s");

    struct Case {
        std::string base;
        std::optional<std::string> token;
        std::string message_start;
    };
    const Case cases[] = {
        {"not a url", "t", "invalid address not a url/api/me: "},
        {"http://platform.example", "t",
         "refusing to talk to platform.example over plain http: the platform address must use "
         "https"},
        {"http://platform.example", std::nullopt, "refusing to talk to platform.example"},
        {fake.base(), "bad\ntoken", "the session token is not a valid header value"},
    };
    fake.clear_requests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        auto result = run_task(get_me(new_platform_client(c.base, c.token)));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().status, 0);
        EXPECT_EQ(result.error().body.error, "unreachable");
        EXPECT_TRUE(result.error().body.message.starts_with(c.message_start))
            << result.error().body.message;
        EXPECT_EQ(result.error().to_string().find("bad\ntoken"), std::string::npos);
    }
    EXPECT_TRUE(fake.requests().empty());
    // Loopback addresses may use plain http.
    EXPECT_TRUE(run_task(get_me(new_platform_client(fmt::format("http://localhost:{}", fake.port()),
                                                    fake.options().session_token))));
}

TEST(PlatformClient, TlsWithTheTestCaOnly) {
    FakePlatform fake({.https = true});
    HttpOptions trusting;
    trusting.trusted_ca_file = fake.ca_file();
    auto trusted =
        run_task(get_me(new_platform_client(fake.base(), fake.options().session_token, trusting)));
    ASSERT_TRUE(trusted) << trusted.error().to_string();
    auto unknown = run_task(get_me(signed_in(fake)));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().status, 0);
    EXPECT_NE(unknown.error().body.message.find("certificate"), std::string::npos)
        << unknown.error().body.message;
}

TEST(PlatformClient, RedirectsToAnotherHostDropTheToken) {
    FakePlatform target;
    FakePlatform origin;
    // Same address, other host name: curl must not send the token along.
    const std::string elsewhere = fmt::format("http://localhost:{}/api/me", target.port());
    origin.script("GET", "/api/me", {302, "", "", {{"location", elsewhere}}});
    auto result = run_task(get_me(signed_in(origin)));
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests()[0].header("authorization"), std::nullopt);
    EXPECT_FALSE(result);
    // Nor does a redirect change the scheme.
    FakePlatform secure({.https = true});
    origin.script("GET", "/api/me", {302, "", "", {{"location", secure.base() + "/api/me"}}});
    auto switched = run_task(get_me(signed_in(origin)));
    ASSERT_FALSE(switched);
    EXPECT_EQ(switched.error().status, 0);
    EXPECT_TRUE(secure.requests().empty());
}

TEST(GameCalls, GamesAndVersions) {
    FakePlatform fake;
    const auto client = signed_in(fake);
    auto missing = run_task(get_game(client, "nope"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, std::nullopt);
    fake.script("GET", "/api/games/g", {403, "application/json", R"({"error":"e","message":"m"})"});
    EXPECT_EQ(run_task(get_game(client, "g")).error().status, 403);
    fake.script("GET", "/api/games/g", {404, "text/html", "<p>gone</p>"});
    EXPECT_EQ(run_task(get_game(client, "g")).value(), std::nullopt);

    auto created = run_task(create_game(client, {"g", "Title", {}, {}, "unlisted", {}}));
    ASSERT_TRUE(created) << created.error().to_string();
    EXPECT_EQ(created->visibility, "unlisted");
    EXPECT_TRUE(run_task(list_versions(client, "g")).value().empty());

    fake.clear_requests();
    auto first = run_task(publish_version(client, "g", std::string("\0\1bundle", 8), std::nullopt));
    ASSERT_TRUE(first) << first.error().to_string();
    auto second = run_task(publish_version(client, "g", "two", "Fix: a & b"));
    ASSERT_TRUE(second);
    const auto requests = fake.requests();
    EXPECT_EQ(requests[0].header("x-tovlen-notes"), std::nullopt);
    EXPECT_EQ(requests[0].header("content-type"), "application/octet-stream");
    EXPECT_EQ(requests[0].body, std::string("\0\1bundle", 8));
    EXPECT_EQ(requests[1].header("x-tovlen-notes"), "Fix%3A%20a%20%26%20b");

    auto versions = run_task(list_versions(client, "g")).value();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].number, 2u);  // as the platform sent them
    EXPECT_EQ(versions[1].notes, "");
    auto bundle = run_task(download_bundle(client, first->bundle_id, 1 << 20));
    EXPECT_EQ(bundle.value(), std::string("\0\1bundle", 8));
    auto too_long = run_task(download_bundle(client, first->bundle_id, 4));
    EXPECT_EQ(too_long.error().status, 0);

    fake.clear_requests();
    auto current = run_task(set_current_version(client, "g", 1));
    EXPECT_EQ(current.value().current_version, 1u);
    EXPECT_EQ(fake.requests()[0].body, R"({"number":1})");
    EXPECT_EQ(fake.requests()[0].header("content-type"), "application/json");
    auto updated = run_task(update_game(client, "g", {.description = "new", .tags = {{"a"}}}));
    EXPECT_EQ(updated.value().description, "new");
}

TEST(GameCalls, PathValuesAreEncodedOrRefused) {
    FakePlatform fake;
    const auto client = signed_in(fake);
    fake.clear_requests();
    EXPECT_EQ(run_task(get_game(client, "a/../../api/me")).value(), std::nullopt);
    EXPECT_EQ(fake.requests().at(0).target, "/api/games/a%2F..%2F..%2Fapi%2Fme");
    for (const char* value : {"", ".", ".."}) {
        SCOPED_TRACE(value);
        fake.clear_requests();
        auto result = run_task(list_versions(client, value));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().status, 0);
        EXPECT_TRUE(run_task(download_bundle(client, value, 10)).error().status == 0);
        EXPECT_TRUE(fake.requests().empty());
    }
}

TEST(PlatformClient, StudioRequestsBuiltByTheirCallers) {
    FakePlatform fake;
    const auto client = signed_in(fake);
    auto checkpoint = build_request(client, Method::Put, "/api/studio/checkpoints/c1");
    checkpoint.query("label", "before a&b=c").byte_body("bytes");
    EXPECT_EQ(checkpoint.url(),
              fake.base() + "/api/studio/checkpoints/c1?label=before%20a%26b%3Dc");
    EXPECT_TRUE(run_task(send_api_request(std::move(checkpoint))));
    auto removal = build_request(client, Method::Delete, "/api/studio/drafts/d/images/i");
    auto removed = run_task(send_api_request(std::move(removal)));
    EXPECT_EQ(removed.error().status, 404);  // the fake has no such route
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].body, "bytes");
    EXPECT_EQ(requests[0].header("content-type"), "application/octet-stream");
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_EQ(requests[1].body, "");
    // A header value with a line break marks the request failed: nothing is sent.
    auto bad = build_request(client, Method::Get, "/api/me");
    bad.header("x-extra", "a\r\nx-injected: 1");
    EXPECT_EQ(run_task(send_api_request(std::move(bad))).error().status, 0);
    EXPECT_EQ(fake.requests().size(), 2u);
}

TEST(DeviceCalls, StartAndPolls) {
    FakePlatform fake({.polls_before_confirm = 1});
    const auto anonymous = new_platform_client(fake.base(), std::nullopt);
    auto start = run_task(device_start(anonymous));
    ASSERT_TRUE(start) << start.error().to_string();
    fake.script("POST", "/api/device/poll",
                {202, "application/json", R"({"status":"x","session_token":"t"})"});
    EXPECT_EQ(run_task(device_poll(anonymous, start->device_code)).value(), std::nullopt);
    auto confirmed = run_task(device_poll(anonymous, start->device_code)).value();
    EXPECT_EQ(confirmed, std::nullopt);  // the fake's own first poll is not confirmed yet
    auto token = run_task(device_poll(anonymous, start->device_code)).value();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->session_token, fake.options().session_token);
    const auto requests = fake.requests();
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("content-type"), std::nullopt);
    EXPECT_EQ(requests[1].body, R"({"device_code":")" + start->device_code + "\"}");
    for (const auto& request : requests) EXPECT_EQ(request.header("authorization"), std::nullopt);
}

TEST(SaveCalls, SavesAndDrafts) {
    FakePlatform fake;
    const auto client = signed_in(fake);
    const std::string world = hosted_world_path("g").value();
    EXPECT_EQ(world, "/api/hosted/g/world");
    EXPECT_EQ(hosted_player_path("g", -42).value(), "/api/hosted/g/players/-42");
    EXPECT_FALSE(hosted_player_path("..", 1));

    EXPECT_EQ(run_task(get_save(client, world)).value(), std::nullopt);  // 204
    fake.script("GET", world, {200, "application/json", ""});
    EXPECT_EQ(run_task(get_save(client, world)).value(), "");
    fake.script("GET", world, {404, "application/json", R"({"error":"no_world","message":"m"})"});
    auto missing = run_task(get_save(client, world));
    EXPECT_EQ(missing.error().status, 404);
    EXPECT_EQ(missing.error().body.error, "no_world");
    fake.script("GET", world, {200, "application/json", "\xFF\xFE{\0}\0"s});
    EXPECT_EQ(run_task(get_save(client, world)).value(), "{}");

    for (unsigned status : {200u, 201u, 204u}) {
        fake.script("PUT", world, {status, "", ""});
        EXPECT_TRUE(run_task(put_json(client, world, R"({"a": 1})")));
    }
    EXPECT_TRUE(run_task(put_json(client, world, R"({"b" : 2})")));
    EXPECT_EQ(fake.stored(world), R"({"b" : 2})");
    EXPECT_EQ(fake.requests().back().header("content-type"), "application/json");
    EXPECT_TRUE(run_task(put_octets(client, "d 1", std::string("\0x", 2))));
    EXPECT_EQ(fake.requests().back().target, "/api/studio/drafts/d%201");
    EXPECT_EQ(fake.requests().back().header("content-type"), "application/octet-stream");
    fake.script("PUT", "/api/studio/drafts/d", {500, "", "boom"});
    EXPECT_EQ(run_task(put_octets(client, "d", "x")).error().to_string(), "http (500): boom");
}

}  // namespace
}  // namespace dravo::platform_api
