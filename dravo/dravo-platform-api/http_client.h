#pragma once
// The HTTP client under the platform client: libcurl on a worker thread of its own with one
// multi handle, so that every copy of a client shares one connection pool and requests never
// block the caller's thread. An awaited request resumes on the caller's executor; when the
// caller's execution context ends first, the send ends with it and its answer is dropped.
//
// TLS uses the system's root certificates; proxies come from the environment as libcurl reads
// it (`https_proxy`/`HTTPS_PROXY`, `http_proxy`, `no_proxy`); a few redirects are followed, never
// to another scheme, and the bearer token never goes with a redirect to another host.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dravo::platform_api {

/// Settings of an HTTP client; the defaults serve every real use.
struct HttpOptions {
    /// Longest wait for a connection, TLS included (ms).
    std::chrono::milliseconds connect_limit{10'000};
    /// A transfer that moves no byte, out or in, for this long ends as a failure (s). There is
    /// no limit on the whole request: one that keeps moving bytes, however slowly, runs on, and
    /// a platform may take its time before it answers.
    std::chrono::seconds stall_limit{300};
    /// Tests only: the CA file trusted instead of the system's roots; empty: the system's.
    std::string trusted_ca_file;
};

/// One request as the HTTP client sends it.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> bearer;  ///< sent as "authorization: Bearer …"; never shown
    std::optional<std::string> body;
    std::size_t max_answer_bytes = 4u << 20;  ///< longest answer body read (bytes)
};

/// An answer: its status, content type and body.
struct HttpAnswer {
    std::uint16_t status = 0;
    std::string content_type;
    std::string body;
    bool complete = true;  ///< false: the body was longer than the limit and was cut off
};

/// No usable answer: the client's description of what went wrong.
struct HttpFailure {
    std::string message;
};

using HttpOutcome = std::expected<HttpAnswer, HttpFailure>;

class HttpWorker;

/// A handle on one HTTP worker; copies share it and its connections.
class HttpClient {
  public:
    /// Starts the worker.
    static HttpClient create(HttpOptions options = {});

    /// Sends `request`; `done` runs on the worker thread with the outcome.
    void start(HttpRequest request, std::function<void(HttpOutcome)> done) const;

    /// Sends `request` and resumes the awaiting coroutine on its own executor.
    boost::asio::awaitable<HttpOutcome> send(HttpRequest request) const;

  private:
    explicit HttpClient(std::shared_ptr<HttpWorker> worker) : worker_(std::move(worker)) {}
    std::shared_ptr<HttpWorker> worker_;
};

/// The parts of an absolute URL that the client checks before sending.
struct UrlParts {
    std::string scheme;  ///< lower case: "http", "https", …
    std::string host;    ///< as written; IPv6 addresses in brackets
};

/// Parses `url` as an absolute URL; the failure says why it is none.
std::expected<UrlParts, std::string> parse_url(const std::string& url);

/// Whether `host` is this machine: "localhost", 127.0.0.0/8 or [::1].
bool is_loopback_host(std::string_view host);

}  // namespace dravo::platform_api
