#include "dravo/dravo-platform-api/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "dravo/dravo-platform-api/context_gate.h"

namespace dravo::platform_api {
namespace {

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// One request in flight: its easy handle and what it collects.
struct Transfer {
    HttpRequest request;
    std::function<void(HttpOutcome)> done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool over_limit = false;
    /// Bytes moved so far, both ways, and when that count last grew.
    curl_off_t moved = 0;
    std::chrono::steady_clock::time_point last_move = std::chrono::steady_clock::now();
    std::chrono::seconds stall_limit{};
    bool stalled = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.request.max_answer_bytes) {
        transfer.over_limit = true;
        return 0;  // ends the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

/// Ends a transfer that has moved no byte for its stall limit. libcurl's own low-speed rule
/// averages over a few seconds, so it would also end a transfer that trickles along.
int check_stall(void* user, curl_off_t down_total, curl_off_t down_now, curl_off_t up_total,
                curl_off_t up_now) {
    (void)down_total;
    (void)up_total;
    auto& transfer = *static_cast<Transfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    const curl_off_t moved = down_now + up_now;
    if (moved != transfer.moved) {
        transfer.moved = moved;
        transfer.last_move = now;
        return 0;
    }
    if (now - transfer.last_move < transfer.stall_limit) return 0;
    transfer.stalled = true;
    return 1;  // ends the transfer
}

}  // namespace

/// What the worker thread works on: the multi handle and the transfers. The thread holds it
/// too, so that it outlives a client dropped from inside a completion.
class WorkerState {
  public:
    explicit WorkerState(HttpOptions options) : options_(std::move(options)) {
        init_curl_once();
        multi_ = curl_multi_init();
    }
    ~WorkerState() { curl_multi_cleanup(multi_); }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
    }

    void start(HttpRequest request, std::function<void(HttpOutcome)> done) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->done = std::move(done);
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    }

    void run() {
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                incoming.swap(queued_);
            }
            for (auto& transfer : incoming) begin(std::move(transfer));
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Stopping: requests still open end unanswered; their callers are gone with the client.
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
    }

  private:
    void begin(std::unique_ptr<Transfer> transfer) {
        HttpRequest& request = transfer->request;
        CURL* easy = curl_easy_init();
        if (!easy) {
            transfer->done(std::unexpected(HttpFailure{"could not create an HTTP transfer"}));
            return;
        }
        transfer->easy = easy;
        auto scheme = parse_url(request.url);
        const std::string same_scheme = scheme ? scheme->scheme : "https";
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, same_scheme.c_str());
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(options_.connect_limit.count()));
        transfer->stall_limit = options_.stall_limit;
        transfer->last_move = std::chrono::steady_clock::now();
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, check_stall);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
        if (!options_.trusted_ca_file.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, options_.trusted_ca_file.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (request.body) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
        }
        if (request.bearer) {
            // Through curl's own authentication, so that a redirect to another host drops it.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
            curl_easy_setopt(easy, CURLOPT_XOAUTH2_BEARER, request.bearer->c_str());
        }
        // Only the request's own headers: none of curl's defaults.
        bool has_content_type = false;
        for (const auto& [name, value] : request.headers) {
            if (strcasecmp(name.c_str(), "content-type") == 0) has_content_type = true;
            transfer->headers =
                curl_slist_append(transfer->headers, fmt::format("{}: {}", name, value).c_str());
        }
        if (!has_content_type)
            transfer->headers = curl_slist_append(transfer->headers, "Content-Type:");
        transfer->headers = curl_slist_append(transfer->headers, "Accept:");
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl_multi_add_handle(multi_, easy);
        active_.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode code) {
        auto found = active_.find(easy);
        if (found == active_.end()) return;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        active_.erase(found);
        curl_multi_remove_handle(multi_, easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* content_type = nullptr;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &content_type);
        const bool error_status = status != 0 && (status < 200 || status > 299);
        // An error answer whose body broke off or ran past the limit is still an answer.
        const bool body_lost = transfer->over_limit || transfer->stalled ||
                               code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR ||
                               code == CURLE_OPERATION_TIMEDOUT ||
                               code == CURLE_BAD_CONTENT_ENCODING;
        HttpOutcome outcome;
        if (code != CURLE_OK && error_status && body_lost) {
            outcome = HttpAnswer{
                static_cast<std::uint16_t>(status), content_type ? content_type : "", {}, false};
        } else if (code == CURLE_OK) {
            outcome =
                HttpAnswer{static_cast<std::uint16_t>(status), content_type ? content_type : "",
                           std::move(transfer->body), !transfer->over_limit};
        } else if (transfer->over_limit) {
            outcome = std::unexpected(HttpFailure{
                fmt::format("the answer of {} is longer than {} bytes", transfer->request.url,
                            transfer->request.max_answer_bytes)});
        } else if (transfer->stalled) {
            outcome = std::unexpected(HttpFailure{fmt::format(
                "error sending request for url ({}): the {} request moved no data "
                "for {} s",
                transfer->request.url, transfer->request.method, transfer->stall_limit.count())});
        } else {
            outcome = std::unexpected(
                HttpFailure{fmt::format("error sending request for url ({}): {}",
                                        transfer->request.url, curl_easy_strerror(code))});
        }
        auto done = std::move(transfer->done);
        transfer.reset();
        done(std::move(outcome));
    }

    HttpOptions options_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    bool stopping_ = false;
    std::deque<std::unique_ptr<Transfer>> queued_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;
};

/// The worker thread; the last client handle stops it.
class HttpWorker {
  public:
    explicit HttpWorker(HttpOptions options)
        : state_(std::make_shared<WorkerState>(std::move(options))) {
        thread_ = std::thread([state = state_] { state->run(); });
    }

    ~HttpWorker() {
        state_->stop();
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }

    void start(HttpRequest request, std::function<void(HttpOutcome)> done) {
        state_->start(std::move(request), std::move(done));
    }

  private:
    std::shared_ptr<WorkerState> state_;
    std::thread thread_;
};

HttpClient HttpClient::create(HttpOptions options) {
    return HttpClient(std::make_shared<HttpWorker>(std::move(options)));
}

void HttpClient::start(HttpRequest request, std::function<void(HttpOutcome)> done) const {
    worker_->start(std::move(request), std::move(done));
}

namespace {

// One send whose answer is away: the awaiting coroutine's handler, the guard that keeps its
// context running meanwhile, and the executor the answer goes to. All three belong to the
// context, so they are dropped on its thread: when the answer is handed over, or when the
// context shuts down first.
template <class Handler, class Executor>
struct AwaySend final : AwayWork {
    AwaySend(Handler handler, Executor executor)
        : handler(std::move(handler)),
          work(boost::asio::make_work_guard(executor)),
          executor(std::move(executor)) {}

    void abandon() override {
        handler.reset();
        work.reset();
        executor.reset();
    }

    std::optional<Handler> handler;
    std::optional<boost::asio::executor_work_guard<Executor>> work;
    std::optional<Executor> executor;
};

}  // namespace

boost::asio::awaitable<HttpOutcome> HttpClient::send(HttpRequest request) const {
    // The initiation is a named object: g++ 12 destroys temporaries of a co_await expression
    // twice.
    auto initiation = [worker = worker_](auto handler, HttpRequest request) {
        // The initiation runs on the caller's context: its gate is taken here, and the answer
        // goes through it, so an answer after the context has ended is dropped on the worker.
        auto executor = boost::asio::get_associated_executor(handler);
        auto gate = ContextGate::of(boost::asio::query(executor, boost::asio::execution::context));
        using Away = AwaySend<decltype(handler), decltype(executor)>;
        auto away = std::make_shared<Away>(std::move(handler), executor);
        const std::optional<std::uint64_t> key = gate->enter(away);
        if (!key) return;  // the context is shutting down: the handler goes with it
        worker->start(std::move(request), [gate, key = *key, away](HttpOutcome outcome) mutable {
            gate->leave(key, [&] {
                // The posted answer holds the send alone: should the context end before it
                // runs, the context destroys it, on its own thread.
                auto to = *away->executor;
                boost::asio::post(to, [away = std::move(away), outcome = std::move(outcome)] {
                    auto callback = std::move(*away->handler);
                    away->abandon();
                    std::move(callback)(std::move(outcome));
                });
            });
        });
    };
    auto sent =
        boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(HttpOutcome)>(
            initiation, boost::asio::use_awaitable, std::move(request));
    co_return co_await std::move(sent);
}

std::expected<UrlParts, std::string> parse_url(const std::string& url) {
    init_curl_once();
    CURLU* handle = curl_url();
    if (!handle) return std::unexpected(std::string("out of memory"));
    UrlParts parts;
    std::string failure;
    CURLUcode code = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    char* host = nullptr;
    if (code == CURLUE_OK) code = curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0);
    if (code == CURLUE_OK) code = curl_url_get(handle, CURLUPART_HOST, &host, 0);
    if (code != CURLUE_OK) {
        failure = curl_url_strerror(code);
    } else {
        parts.scheme = scheme;
        parts.host = host;
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(handle);
    if (!failure.empty()) return std::unexpected(failure);
    return parts;
}

bool is_loopback_host(std::string_view host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    if (!host.starts_with("127.")) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

}  // namespace dravo::platform_api
