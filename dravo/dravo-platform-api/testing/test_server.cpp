#include "dravo/dravo-platform-api/testing/test_server.h"

#include <fmt/format.h>

#include <algorithm>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <thread>

namespace dravo::platform_api::testing {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

std::string percent_decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex(text.substr(i + 1, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> path_segments(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 1;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        segments.push_back(percent_decode(path.substr(start, end - start)));
        start = end + 1;
    }
    return segments;
}

struct TestServer::Impl {
    RequestHandler handler;
    asio::io_context io;
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{io};
    mutable std::mutex mutex;
    std::vector<RecordedRequest> requests;
    std::thread thread;

    ScriptedAnswer answer(RecordedRequest request) {
        {
            std::lock_guard lock(mutex);
            requests.push_back(request);
        }
        return handler(request);
    }

    /// Sends the answer's head at once and its body slowly, as `scripted` says.
    template <class Stream>
    asio::awaitable<void> drip(Stream& stream, const ScriptedAnswer& scripted) {
        const std::string head =
            fmt::format("HTTP/1.1 {} Slow\r\nContent-Type: {}\r\nContent-Length: {}\r\n\r\n",
                        scripted.status, scripted.content_type, scripted.body.size());
        co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
        asio::steady_timer gap(co_await asio::this_coro::executor);
        const std::size_t dripped = std::min(scripted.drip_bytes, scripted.body.size());
        for (std::size_t i = 0; i < dripped; ++i) {
            gap.expires_after(scripted.drip_gap);
            co_await gap.async_wait(asio::use_awaitable);
            co_await asio::async_write(stream, asio::buffer(scripted.body.data() + i, 1),
                                       asio::use_awaitable);
        }
        co_await asio::async_write(stream, asio::buffer(scripted.body.substr(dripped)),
                                   asio::use_awaitable);
    }

    template <class Stream>
    asio::awaitable<void> serve(Stream& stream) {
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(512u << 20);
            co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
            auto message = parser.release();
            RecordedRequest request;
            request.method = std::string(message.method_string());
            request.target = std::string(message.target());
            for (const auto& field : message) {
                std::string name(field.name_string());
                for (char& c : name) c = static_cast<char>(std::tolower(c));
                request.headers.emplace_back(std::move(name), std::string(field.value()));
            }
            request.body = std::move(message.body());
            ScriptedAnswer scripted = answer(std::move(request));
            if (scripted.hold.count() > 0) {
                asio::steady_timer held(co_await asio::this_coro::executor, scripted.hold);
                co_await held.async_wait(asio::use_awaitable);
            }
            if (scripted.close) co_return;
            if (scripted.cut_short) {
                const std::string head = fmt::format(
                    "HTTP/1.1 {} Cut\r\nContent-Type: {}\r\nContent-Length: {}\r\n\r\n{}",
                    scripted.status, scripted.content_type, scripted.body.size() + 100,
                    scripted.body);
                co_await asio::async_write(stream, asio::buffer(head), asio::use_awaitable);
                co_return;
            }
            if (scripted.drip_bytes > 0) {
                co_await drip(stream, scripted);
                continue;
            }
            if (scripted.silent) {
                asio::steady_timer forever(co_await asio::this_coro::executor,
                                           asio::steady_timer::time_point::max());
                co_await forever.async_wait(asio::use_awaitable);
                co_return;
            }
            http::response<http::string_body> response{static_cast<http::status>(scripted.status),
                                                       message.version()};
            if (!scripted.content_type.empty()) {
                response.set(http::field::content_type, scripted.content_type);
            }
            for (const auto& [name, value] : scripted.headers) response.set(name, value);
            response.body() = std::move(scripted.body);
            response.keep_alive(message.keep_alive());
            response.prepare_payload();
            co_await http::async_write(stream, response, asio::use_awaitable);
            if (!response.keep_alive()) co_return;
        }
    }

    asio::awaitable<void> session(tcp::socket socket) {
        try {
            if (tls) {
                beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), *tls);
                co_await stream.async_handshake(asio::ssl::stream_base::server,
                                                asio::use_awaitable);
                co_await serve(stream);
            } else {
                beast::tcp_stream stream(std::move(socket));
                co_await serve(stream);
            }
        } catch (const std::exception&) {
            // The client went away or spoke something else: the connection ends.
        }
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(asio::use_awaitable);
            asio::co_spawn(io, session(std::move(socket)), asio::detached);
        }
    }
};

TestServer::TestServer(RequestHandler handler, std::string tls_cert_pem, std::string tls_key_pem)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    if (!tls_cert_pem.empty()) {
        impl_->tls.emplace(asio::ssl::context::tls_server);
        impl_->tls->use_certificate_chain(asio::buffer(tls_cert_pem));
        impl_->tls->use_private_key(asio::buffer(tls_key_pem), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen();
    asio::co_spawn(
        impl_->io,
        [impl = impl_.get()]() -> asio::awaitable<void> {
            try {
                co_await impl->accept_loop();
            } catch (const std::exception&) {
            }
        },
        asio::detached);
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

TestServer::~TestServer() {
    impl_->io.stop();
    impl_->thread.join();
}

std::uint16_t TestServer::port() const { return impl_->acceptor.local_endpoint().port(); }

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

void TestServer::clear_requests() {
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

}  // namespace dravo::platform_api::testing
