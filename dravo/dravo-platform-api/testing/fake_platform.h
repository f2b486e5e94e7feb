#pragma once
// A fake of the platform's web API for tests, on 127.0.0.1: device codes confirmed after a set
// number of polls, one account, games, versions, bundles by id, hosted saves, studio drafts and
// the hosted services (see fake_services.h).
// It records every request and can be told to answer the next matching request its own way
// (an HTML 502, an empty body, another charset, silence, a closed connection).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-platform-api/testing/fake_services.h"
#include "dravo/dravo-platform-api/testing/test_server.h"

namespace dravo::platform_api::testing {

/// How the fake behaves.
struct FakeOptions {
    bool https = false;                 ///< HTTPS with a fresh test CA (see `ca_file`)
    unsigned polls_before_confirm = 1;  ///< polls answered 202 before the token comes
    std::uint32_t interval_s = 0;       ///< the device start's poll interval (s)
    std::uint32_t expires_s = 600;      ///< the device code's lifetime (s)
    std::string session_token = "fake-session-7f3a9c";
    std::string handle = "ada";
    std::string display_name = "Ada Lovelace";
    /// Games and versions carry `created` as an ISO 8601 text ("2023-11-14T22:13:21Z") in
    /// place of the count of seconds.
    bool created_as_text = false;
};

/// The fake platform; it stops when the object goes.
class FakePlatform {
  public:
    explicit FakePlatform(FakeOptions options = {});
    ~FakePlatform();

    /// "http://127.0.0.1:{port}" (or https).
    std::string base() const;
    std::uint16_t port() const;
    /// The PEM file of the test CA (HTTPS only; removed with the fake).
    const std::string& ca_file() const;
    const FakeOptions& options() const;

    /// Every request so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    void clear_requests();

    /// The next request with this method and path (percent-encoded, without query) gets `answer`.
    void script(std::string method, std::string path, ScriptedAnswer answer);
    /// The next request, whatever it is, gets `answer`.
    void script_next(ScriptedAnswer answer);
    /// The next `times` requests with this method and path are handled as usual, then their
    /// connection is closed without the answer: the platform did the work, the client never
    /// hears of it.
    void lose_answers(std::string method, std::string path, unsigned times = 1);

    /// Adds a game with no versions.
    void add_game(std::string_view slug, std::string_view title);
    /// The game as the fake holds it (JSON text), when it exists.
    std::optional<std::string> game_json(std::string_view slug) const;
    /// The stored bundle with this id.
    std::optional<std::string> bundle(std::string_view id) const;
    /// The stored hosted save or draft at `path` ("/api/hosted/g/world").
    std::optional<std::string> stored(std::string_view path) const;
    /// The hosted services' state: receipts, passes, the billboard ad, boards and trades.
    FakeServices& services();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// An HTTP proxy for plain-http targets that records each request and forwards it.
class RecordingProxy {
  public:
    RecordingProxy();
    ~RecordingProxy();
    /// "http://127.0.0.1:{port}".
    std::string address() const;
    std::vector<RecordedRequest> requests() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dravo::platform_api::testing
