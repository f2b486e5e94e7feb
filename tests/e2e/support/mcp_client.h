#pragma once
// A small MCP client for tests: `initialize` over streamable HTTP on 127.0.0.1, then requests in
// that session, each answer read from its event stream.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/http/tests/raw_client.h"

namespace e2e {

/// A loopback port that was free a moment ago (the server does not report the MCP address).
inline std::uint16_t free_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return probe.local_endpoint().port();
}

class McpClient {
  public:
    McpClient(std::uint16_t port, std::string path = "/mcp") : port_(port), path_(std::move(path)) {}

    /// The raw answer to a POST of `body` in this session (none before `initialize`).
    http::testing::Answer post(const std::string& body) {
        http::testing::RawClient client(port_);
        std::string head = "POST " + path_ + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                           "\r\nAccept: application/json, text/event-stream\r\n"
                           "Content-Type: application/json\r\n";
        if (!session_.empty()) head += "Mcp-Session-Id: " + session_ + "\r\n";
        client.send(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return client.read();
    }

    /// The JSON-RPC answer of one request (null when none came).
    nlohmann::json request(const std::string& method, const nlohmann::json& params) {
        const nlohmann::json message{{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", params}};
        const auto answer = post(message.dump());
        if (answer.headers.contains("mcp-session-id")) session_ = answer.headers.at("mcp-session-id");
        // The last event's data line: a line that begins "data: " (inside the JSON a text
        // holding "data: " is no line of its own, since its line feeds are escaped).
        auto data = answer.body.rfind("\ndata: ");
        if (data != std::string::npos) {
            ++data;
        } else if (answer.body.starts_with("data: ")) {
            data = 0;
        } else {
            return nullptr;
        }
        const auto end = answer.body.find('\n', data);
        return nlohmann::json::parse(answer.body.substr(data + 6, end - data - 6), nullptr, false);
    }

    nlohmann::json initialize() {
        return request("initialize", {{"protocolVersion", "2025-06-18"}, {"capabilities", nlohmann::json::object()},
                                      {"clientInfo", {{"name", "test"}, {"version", "0"}}}});
    }

    /// A tool call's result: its one text and its error flag.
    struct Called {
        std::string text;
        bool error = false;
    };
    Called call(const std::string& tool, const nlohmann::json& arguments = nullptr) {
        nlohmann::json params{{"name", tool}};
        if (!arguments.is_null()) params["arguments"] = arguments;
        const nlohmann::json answer = request("tools/call", params);
        if (!answer.contains("result")) return Called{"no result: " + answer.dump(), true};
        const auto& result = answer["result"];
        return Called{result["content"][0]["text"].get<std::string>(), result["isError"].get<bool>()};
    }

  private:
    std::uint16_t port_;
    std::string path_;
    std::string session_;
    int id_ = 0;
};

}  // namespace e2e
