#include <fmt/format.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "dravo/dravo-platform-api/testing/fake_platform.h"

namespace dravo::platform_api::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

/// Forwards one absolute-form request ("http://host:port/path") to its origin.
ScriptedAnswer forward(const RecordedRequest& request) {
    constexpr std::string_view k_scheme = "http://";
    if (!request.target.starts_with(k_scheme)) {
        return {400, "text/plain", "this proxy forwards http:// targets only"};
    }
    const std::string rest = request.target.substr(k_scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    const std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::size_t colon = authority.rfind(':');
    const std::string host = authority.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
    try {
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.connect(resolver.resolve(host, port));
        http::request<http::string_body> out{http::string_to_verb(request.method), target, 11};
        for (const auto& [name, value] : request.headers) {
            if (name == "proxy-connection" || name == "connection") continue;
            out.set(name, value);
        }
        out.body() = request.body;
        out.prepare_payload();
        out.keep_alive(false);
        http::write(stream, out);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(512u << 20);
        http::read(stream, buffer, parser);
        auto in = parser.release();
        return {static_cast<unsigned>(in.result_int()), std::string(in[http::field::content_type]),
                std::move(in.body())};
    } catch (const std::exception& e) {
        return {502, "text/plain", e.what()};
    }
}

}  // namespace

struct RecordingProxy::Impl {
    TestServer server{forward};
};

RecordingProxy::RecordingProxy() : impl_(std::make_unique<Impl>()) {}
RecordingProxy::~RecordingProxy() = default;

std::string RecordingProxy::address() const {
    return fmt::format("http://127.0.0.1:{}", impl_->server.port());
}

std::vector<RecordedRequest> RecordingProxy::requests() const { return impl_->server.requests(); }

}  // namespace dravo::platform_api::testing
