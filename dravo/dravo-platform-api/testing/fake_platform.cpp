/*
 * Serves scripted and routed HTTP answers from state held in memory behind a local TestServer. The
 * server's handler passes a request to `Impl::handle`, which tries the waiting scripts first, then
 * the list of answers to lose, and otherwise leaves it to `route`. `route` lets the two device
 * calls through without a token, asks for the session token on the rest, and offers paths it does
 * not match itself to FakeServices before the plain store of saves and drafts. The methods that
 * seed or read this state take the same mutex as `handle`, so a test may call them while requests
 * are being served.
 */
#include "dravo/dravo-platform-api/testing/fake_platform.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "dravo/dravo-platform-api/testing/test_certs.h"

namespace dravo::platform_api::testing {
namespace {

using json = nlohmann::ordered_json;

ScriptedAnswer json_answer(unsigned status, const json& body) {
    return {status, "application/json", body.dump()};
}

// Gives failures one shape, a code under "error" and a sentence under "message", so a client can
// tell them apart by code.
ScriptedAnswer error_answer(unsigned status, std::string_view error, std::string_view message) {
    return json_answer(status, json{{"error", error}, {"message", message}});
}

// Mixes each byte in before the multiplication, which wraps at 64 bits, so equal bytes give the
// same hash on every run. The loop takes `unsigned char` because a signed byte of 0x80 or more
// would spread its sign over the upper bits.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

struct FakePlatform::Impl {
    FakeOptions options;
    TestCertificates certs;
    std::string ca_file;
    std::unique_ptr<TestServer> server;

    // Guards the state below, apart from `services`, which has a lock of its own. `handle` holds
    // it for the whole request, so `route` and the helpers it calls must not lock it again; it is
    // not recursive.
    mutable std::mutex mutex;
    struct Script {
        std::string method;  ///< empty: any request
        std::string path;
        ScriptedAnswer answer;
    };
    // Waiting scripts in the order they were added; each is used once and then removed.
    std::deque<Script> scripts;
    /// Requests whose answers are lost after the routes handled them, with how many more.
    std::map<std::pair<std::string, std::string>, unsigned> lost;
    // Only codes handed out by `device_start` are in here, which is how `device_poll` knows an
    // unknown one.
    std::map<std::string, unsigned> device_polls;  ///< device code → polls so far
    unsigned device_codes = 0;
    std::map<std::string, json> games;
    std::map<std::string, std::vector<json>> versions;  ///< oldest first
    std::map<std::string, std::string> bundles;
    std::map<std::string, std::string> stored;  ///< saves and drafts by path
    FakeServices services;
    std::int64_t clock = 1'700'000'000;

    /// The next moment of the fake's clock, in the form the options ask for.
    json next_created() {
        // The clock steps before it is read, so moments differ and grow: the first is
        // 1'700'000'001, or "2023-11-14T22:13:21Z" as text. `gmtime_r` keeps the text in UTC, as
        // its closing Z says.
        const std::time_t now = static_cast<std::time_t>(++clock);
        if (!options.created_as_text) return clock;
        std::tm utc{};
        ::gmtime_r(&now, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
        return text;
    }

    // Builds a game without versions, so "current_version" is null until `publish` sets it. A null
    // `visibility` becomes "public". The call advances the clock, so the mutex must be held.
    json new_game(std::string_view slug, std::string_view title, const json& visibility) {
        return json{{"slug", slug},
                    {"title", title},
                    {"description", ""},
                    {"tags", json::array()},
                    {"visibility", visibility.is_null() ? json("public") : visibility},
                    {"allow_remix", false},
                    {"owner", options.handle},
                    {"current_version", nullptr},
                    {"created", next_created()}};
    }

    ScriptedAnswer handle(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        // A script wins over everything else, even the token check, and the routes never see its
        // request. The first match in order is taken: after `script_next`, the next request uses
        // that entry even if a later script names its exact path.
        for (auto it = scripts.begin(); it != scripts.end(); ++it) {
            if (it->method.empty() ||
                (it->method == request.method && it->path == request.path())) {
                // The answer is moved out first, because `erase` destroys the entry that holds it.
                ScriptedAnswer answer = std::move(it->answer);
                scripts.erase(it);
                return answer;
            }
        }
        auto lose = lost.find({request.method, request.path()});
        if (lose != lost.end()) {
            // The entry goes when its count reaches zero, so later requests are answered again.
            // With a count of 2, the first request leaves 1, the second removes the entry and is
            // still lost, and the third gets its answer.
            if (--lose->second == 0) lost.erase(lose);
            (void)route(request);
            // The route has already changed the state by now; only its answer is dropped, so a
            // client that tries again meets the work of its first try.
            return ScriptedAnswer{.close = true};
        }
        return route(request);
    }

    ScriptedAnswer route(const RecordedRequest& request) {
        const std::string path = request.path();
        const std::string& method = request.method;
        // The device calls come before the token check because a client uses them to get its
        // token.
        if (method == "POST" && path == "/api/device/start") return device_start();
        if (method == "POST" && path == "/api/device/poll") return device_poll(request);
        // A request without the header compares unequal as well and gets the 401.
        if (request.header("authorization") != "Bearer " + options.session_token) {
            return error_answer(401, "unauthorized", "sign in first");
        }
        const auto segments = path_segments(path);
        const auto n = segments.size();
        if (method == "GET" && path == "/api/me") {
            return json_answer(200, json{{"id", 7},
                                         {"handle", options.handle},
                                         {"display_name", options.display_name},
                                         {"age_band", "adult"},
                                         {"roles", {"creator"}}});
        }
        if (method == "POST" && path == "/api/games") return create_game(request);
        if (n >= 3 && segments[0] == "api" && segments[1] == "games") {
            const std::string& slug = segments[2];
            auto game = games.find(slug);
            // An unknown slug ends here for every method and subpath. A known game with an
            // unmatched subpath falls through to the last 404 instead.
            if (game == games.end()) return error_answer(404, "no_game", "no game " + slug);
            if (n == 3 && method == "GET") return json_answer(200, game->second);
            if (n == 3 && method == "PATCH") return update_game(game->second, request);
            if (n == 4 && segments[3] == "versions" && method == "GET") {
                json list = json::array();
                const auto& all = versions[slug];
                // The list is kept oldest first and answered newest first.
                for (auto v = all.rbegin(); v != all.rend(); ++v) list.push_back(*v);
                return json_answer(200, list);
            }
            if (n == 4 && segments[3] == "versions" && method == "POST") {
                return publish(slug, game->second, request);
            }
            if (n == 4 && segments[3] == "current" && method == "POST") {
                return set_current(slug, game->second, request);
            }
        }
        if (n == 2 && segments[0] == "bundles" && method == "GET") {
            auto bundle = bundles.find(segments[1]);
            if (bundle == bundles.end()) return error_answer(404, "no_bundle", "no such bundle");
            return {200, "application/octet-stream", bundle->second};
        }
        // The services go first and return nothing for paths they do not handle.
        // "/api/hosted/g/world" is such a path, so it reaches the store below.
        if (auto served = services.answer(request)) return std::move(*served);
        if (segments[0] == "api" && n >= 2 &&
            (segments[1] == "hosted" || segments[1] == "studio")) {
            if (method == "PUT") {
                // The body is kept unparsed under the whole path, and a second PUT replaces it.
                stored[path] = request.body;
                return {204, "", ""};
            }
            if (method == "GET") {
                auto found = stored.find(path);
                // Nothing stored yet is a 204 without a body, not an error.
                if (found == stored.end()) return {204, "", ""};
                return {200, "application/json", found->second};
            }
        }
        return error_answer(404, "not_found", fmt::format("no route {} {}", method, path));
    }

    ScriptedAnswer device_start() {
        // The counter starts at 1 and never goes back, so every start gets a code of its own with
        // its own poll count.
        const std::string code = fmt::format("device-code-{}", ++device_codes);
        device_polls[code] = 0;
        return json_answer(200, json{{"device_code", code},
                                     {"user_code", "WXYZ-1234"},
                                     {"verify_url", base() + "/device"},
                                     {"interval_s", options.interval_s},
                                     {"expires_s", options.expires_s}});
    }

    ScriptedAnswer device_poll(const RecordedRequest& request) {
        // With exceptions turned off, a malformed body becomes a discarded value, which is not an
        // object and so gets the 400 below. The other handlers parse the same way.
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("device_code") ||
            !body["device_code"].is_string()) {
            return error_answer(400, "bad_request", "a device_code is needed");
        }
        auto polls = device_polls.find(body["device_code"].get<std::string>());
        if (polls == device_polls.end()) return error_answer(404, "no_code", "unknown code");
        // The count is compared before it grows. With `polls_before_confirm` at 1, the first poll
        // sees 0 and gets 202, the second sees 1 and gets the token; at 0 the first poll confirms.
        // Later polls of the same code go on confirming.
        if (polls->second++ < options.polls_before_confirm) return {202, "", ""};
        return json_answer(200,
                           json{{"status", "confirmed"}, {"session_token", options.session_token}});
    }

    ScriptedAnswer create_game(const RecordedRequest& request) {
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("slug") || !body["slug"].is_string()) {
            return error_answer(400, "bad_request", "a slug is needed");
        }
        const std::string slug = body["slug"].get<std::string>();
        if (games.contains(slug)) return error_answer(409, "taken", "the slug is taken");
        // A missing title, or one that is not a string, becomes the slug.
        const json title = body.value("title", json(slug));
        games[slug] = new_game(slug, title.is_string() ? title.get<std::string>() : slug,
                               body.value("visibility", json()));
        return json_answer(200, games[slug]);
    }

    ScriptedAnswer update_game(json& game, const RecordedRequest& request) {
        const json body = json::parse(request.body, nullptr, false);
        if (!body.is_object()) return error_answer(400, "bad_request", "an object is needed");
        for (const auto& [key, value] : body.items()) {
            // Null means "leave as it is", so a patch cannot set a field to null. Keys are not
            // checked against the game's fields, and a new key is added.
            if (!value.is_null()) game[key] = value;
        }
        return json_answer(200, game);
    }

    ScriptedAnswer publish(const std::string& slug, json& game, const RecordedRequest& request) {
        auto& list = versions[slug];
        // Numbers run from 1 without gaps, so version `number` sits at index `number - 1`;
        // `set_current` relies on this for its range check.
        const std::uint32_t number = static_cast<std::uint32_t>(list.size() + 1);
        // The id is 16 hex digits of the content's hash and 8 of the version number. Publishing
        // the same bytes twice in one game therefore gives two ids, ending in 00000001 and
        // 00000002.
        const std::string id = fmt::format("{:016x}{:08x}", fnv1a(request.body), number);
        bundles[id] = request.body;
        json version{{"number", number},
                     {"bundle_id", id},
                     {"size", request.body.size()},
                     {"notes", percent_decode(request.header("x-tovlen-notes").value_or(""))},
                     {"created", next_created()},
                     {"remixed_from", nullptr},
                     {"status", "live"},
                     {"flags", json::array()}};
        list.push_back(version);
        // Publishing also makes the new version the current one, even if `set_current` had chosen
        // an older one.
        game["current_version"] = number;
        return json_answer(200, version);
    }

    ScriptedAnswer set_current(const std::string& slug, json& game,
                               const RecordedRequest& request) {
        const json body = json::parse(request.body, nullptr, false);
        // Negative numbers and fractions are not unsigned to the parser, so they get the 400 and
        // never reach the range check.
        if (!body.is_object() || !body.contains("number") || !body["number"].is_number_unsigned()) {
            return error_answer(400, "bad_request", "a number is needed");
        }
        const auto number = body["number"].get<std::uint64_t>();
        // With two versions, 1 and 2 are accepted while 0 and 3 get the 404.
        if (number == 0 || number > versions[slug].size()) {
            return error_answer(404, "no_version", fmt::format("no version {}", number));
        }
        game["current_version"] = number;
        return json_answer(200, game);
    }

    // The port is known only from the running server, so `server` must be set before this is
    // called.
    std::string base() const {
        return fmt::format("{}://127.0.0.1:{}", options.https ? "https" : "http", server->port());
    }
};

FakePlatform::FakePlatform(FakeOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    // The handler holds a plain pointer to the Impl, which stays at one address for the fake's
    // life; the destructor has to stop the server before the Impl goes.
    auto handler = [impl = impl_.get()](const RecordedRequest& request) {
        return impl->handle(request);
    };
    if (impl_->options.https) {
        impl_->certs = make_test_certificates();
        static std::atomic<int> files{0};
        // The process id keeps parallel test processes apart, and the counter keeps apart several
        // fakes within one process.
        impl_->ca_file = (std::filesystem::temp_directory_path() /
                          fmt::format("tovlen-test-ca-{}-{}.pem", ::getpid(), ++files))
                             .string();
        // The temporary stream closes at the end of this statement, so the file is written out
        // before the server is built.
        std::ofstream(impl_->ca_file) << impl_->certs.ca_pem;
        impl_->server = std::make_unique<TestServer>(handler, impl_->certs.server_cert_pem,
                                                     impl_->certs.server_key_pem);
    } else {
        impl_->server = std::make_unique<TestServer>(handler);
    }
}

FakePlatform::~FakePlatform() {
    // The server is declared before most of the state, so by member order it would be destroyed
    // after the maps its handler uses. Resetting it here ends it while they still exist.
    impl_->server.reset();
    if (!impl_->ca_file.empty()) std::remove(impl_->ca_file.c_str());
}

std::string FakePlatform::base() const { return impl_->base(); }
std::uint16_t FakePlatform::port() const { return impl_->server->port(); }
const std::string& FakePlatform::ca_file() const { return impl_->ca_file; }
const FakeOptions& FakePlatform::options() const { return impl_->options; }
std::vector<RecordedRequest> FakePlatform::requests() const { return impl_->server->requests(); }
void FakePlatform::clear_requests() { impl_->server->clear_requests(); }

void FakePlatform::script(std::string method, std::string path, ScriptedAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts.push_back({std::move(method), std::move(path), std::move(answer)});
}

// The empty method is the mark for "any request"; `handle` does not look at the path then.
void FakePlatform::script_next(ScriptedAnswer answer) { script("", "", std::move(answer)); }

void FakePlatform::lose_answers(std::string method, std::string path, unsigned times) {
    // A count of zero must not be stored: `handle` decrements before it compares, and the unsigned
    // count would wrap.
    if (times == 0) return;
    std::lock_guard lock(impl_->mutex);
    // Repeated calls for the same request add up.
    impl_->lost[{std::move(method), std::move(path)}] += times;
}

void FakePlatform::add_game(std::string_view slug, std::string_view title) {
    std::lock_guard lock(impl_->mutex);
    // A game already held under this slug is replaced. The null passed as visibility makes it
    // public.
    impl_->games[std::string(slug)] = impl_->new_game(slug, title, json());
}

std::optional<std::string> FakePlatform::game_json(std::string_view slug) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->games.find(std::string(slug));
    if (found == impl_->games.end()) return std::nullopt;
    return found->second.dump();
}

std::optional<std::string> FakePlatform::bundle(std::string_view id) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->bundles.find(std::string(id));
    if (found == impl_->bundles.end()) return std::nullopt;
    return found->second;
}

// No lock is taken here, since FakeServices locks its own state in its methods.
FakeServices& FakePlatform::services() { return impl_->services; }

std::optional<std::string> FakePlatform::stored(std::string_view path) const {
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->stored.find(std::string(path));
    if (found == impl_->stored.end()) return std::nullopt;
    return found->second;
}

}  // namespace dravo::platform_api::testing
