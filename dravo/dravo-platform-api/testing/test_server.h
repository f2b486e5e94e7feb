#pragma once
// A small HTTP/1.1 server for tests on 127.0.0.1 with a port the system picks, plain or TLS,
// that records every request and answers it through a handler. An answer may also be silence
// (the connection stays open, unanswered) or a close without an answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravo::platform_api::testing {

/// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string target;  ///< as sent: percent-encoded path and query, or an absolute URL
    std::vector<std::pair<std::string, std::string>> headers;  ///< names in lower case
    std::string body;

    /// The value of header `name` (lower case), when the request has it.
    std::optional<std::string> header(std::string_view name) const;
    /// The target's path without its query.
    std::string path() const;
};

/// How the server answers one request.
struct ScriptedAnswer {
    unsigned status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  ///< further headers
    bool silent = false;     ///< never answer; the connection stays open until the server stops
    bool close = false;      ///< close the connection without an answer
    bool cut_short = false;  ///< announce a longer body than is sent, then close
    /// How long the server waits, sending nothing, before it answers.
    std::chrono::milliseconds hold{0};
    /// The first `drip_bytes` bytes of the body go out one at a time, each after `drip_gap`;
    /// the head goes at once and the rest of the body after the last dripped byte.
    std::size_t drip_bytes = 0;
    std::chrono::milliseconds drip_gap{0};
};

/// The handler: one answer per request; runs on the server's thread.
using RequestHandler = std::function<ScriptedAnswer(const RecordedRequest&)>;

/// The server; it stops when the object goes.
class TestServer {
  public:
    /// Listens at once. With `tls_cert_pem` and `tls_key_pem` set it speaks HTTPS.
    TestServer(RequestHandler handler, std::string tls_cert_pem = {}, std::string tls_key_pem = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    std::uint16_t port() const;
    /// Every request so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    void clear_requests();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// `text` with "%XX" sequences decoded.
std::string percent_decode(std::string_view text);

/// The segments of a path ("/a/b%20c" gives "a" and "b c"), each percent-decoded.
std::vector<std::string> path_segments(std::string_view path);

}  // namespace dravo::platform_api::testing
