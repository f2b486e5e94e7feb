#pragma once
// A blocking HTTP client for tests: writes raw request text on one connection to 127.0.0.1 and
// reads answers back with Beast's parser. Every read gives up after ten seconds.

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>

namespace http::testing {

/// One answer as read back: status 0 when none could be read.
struct Answer {
    unsigned status = 0;
    /// Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

/// One connection to 127.0.0.1:`port`.
class RawClient {
  public:
    explicit RawClient(std::uint16_t port) : socket_(io_) {
        boost::system::error_code ec;
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
        timeval limit{10, 0};
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }

    /// Writes `text` as it stands; false when the connection failed before all of it was
    /// written (a server that closed on it while it was still being sent).
    bool send(const std::string& text) {
        boost::system::error_code ec;
        boost::asio::write(socket_, boost::asio::buffer(text), ec);
        return !ec;
    }

    /// Reads one answer; `head` for the answer to a HEAD request (no body follows).
    Answer read(bool head = false) {
        namespace bhttp = boost::beast::http;
        bhttp::response_parser<bhttp::string_body> parser;
        parser.skip(head);
        parser.body_limit(64u << 20);
        boost::system::error_code ec;
        bhttp::read(socket_, buffer_, parser, ec);
        Answer answer;
        if (ec) return answer;
        auto message = parser.release();
        answer.status = message.result_int();
        for (const auto& field : message) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            answer.headers[name] = std::string(field.value());
        }
        answer.body = std::move(message.body());
        return answer;
    }

    /// True when the server closed the connection (a read gives end of file).
    bool closed() {
        char byte = 0;
        boost::system::error_code ec;
        socket_.read_some(boost::asio::buffer(&byte, 1), ec);
        return ec == boost::asio::error::eof;
    }

    /// The connection's descriptor, for reads below the HTTP layer.
    int native_handle() { return socket_.native_handle(); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
};

/// A request line and headers for `method` `target`, closing the connection after the answer.
inline std::string request_text(const std::string& method, const std::string& target,
                                const std::string& headers = "", const std::string& body = "") {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
    if (!body.empty() || method == "POST") {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "Connection: close\r\n\r\n" + body;
}

/// Sends one request on a new connection and reads its answer.
inline Answer exchange(std::uint16_t port, const std::string& method, const std::string& target,
                       const std::string& headers = "", const std::string& body = "") {
    RawClient client(port);
    client.send(request_text(method, target, headers, body));
    return client.read(method == "HEAD");
}

}  // namespace http::testing
