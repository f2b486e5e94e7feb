// get_scene of a document of 4,096 entities, asked over loopback from the endpoint with a
// stand-in room that answers the document asks; and render_image_view of a 2048 x 2048 PNG.
// Each benchmark checks what it got.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <boost/asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dravo/dravo-mcp/server.h"
#include "dravo/dravo-mcp/tools/images.h"
#include "dravo/dravo-mcp/tools/png_codec.h"
#include "lib/http/tests/raw_client.h"

namespace {

namespace fs = std::filesystem;
using dravo::server::StudioAsk;

// Ids run from e0 to e4095 and folders repeat every 16 entities, 256 to a folder: entity 17 is e17
// in f1 at (17, 2, -3.5). BM_GetScene4096 looks for the last id, so the count here and the id
// there must change together.
dravo::studio::StudioDoc big_doc() {
    dravo::studio::StudioDoc doc;
    doc.name = "Big";
    for (int i = 0; i < 4096; ++i) {
        dravo::package::SceneEntity entity;
        entity.id = fmt::format("e{}", i);
        entity.folder = fmt::format("f{}", i % 16);
        dravo::package::DataList position{dravo::package::DataValue(1.0 * i), dravo::package::DataValue(2.0),
                                          dravo::package::DataValue(-3.5)};
        dravo::package::DataMap transform{{"position", dravo::package::DataValue(std::move(position))}};
        entity.components.push_back({"Transform", dravo::package::DataValue(std::move(transform))});
        doc.entities.emplace_back(std::move(entity));
    }
    return doc;
}

// Opens a new connection for each request. With an empty session it sends no session header and
// returns the id the server assigned; otherwise it returns the answer's body.
std::string post(std::uint16_t port, const std::string& session, const std::string& body) {
    http::testing::RawClient client(port);
    std::string head = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json, text/event-stream\r\n"
                       "Content-Type: application/json\r\n";
    if (!session.empty()) head += "Mcp-Session-Id: " + session + "\r\n";
    client.send(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    auto answer = client.read();
    return session.empty() ? answer.headers["mcp-session-id"] : answer.body;
}

void BM_GetScene4096(benchmark::State& state) {
    const dravo::studio::StudioDoc doc = big_doc();
    auto [asks, asked] = dravo::net::QueueReceiver<StudioAsk>::make(16);
    std::atomic<bool> done = false;
    // Plays the room: document asks get the shared doc, other kinds are dropped. The 20 ms timeout
    // lets the loop notice `done` when no ask arrives.
    std::thread room([&, receiver = std::move(asked)]() mutable {
        while (!done) {
            auto ask = receiver.take_for(std::chrono::milliseconds(20));
            if (!ask) continue;
            if (auto* wanted = std::get_if<StudioAsk::Doc>(&ask->kind)) wanted->answer.offer(doc);
        }
    });
    // The port stays zero, so the system picks a free one, which getsockname reads back below.
    // Listening starts before the endpoint thread, so the first connection can queue until it is
    // accepted.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const std::uint16_t port = ntohs(address.sin_port);
    boost::asio::io_context io;
    std::thread endpoint([&, sender = std::move(asks)]() mutable {
        (void)dravo::mcp_tools::serve_mcp(io, fd, std::nullopt, std::move(sender));
    });
    // The handshake runs once, untimed; its session id goes with each later call.
    const std::string session = post(
        port, "", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{}}})");
    const std::string call = R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_scene"}})";
    for (auto _ : state) {
        const std::string answer = post(port, session, call);
        // Finding the last id shows that the answer reaches the end of the document. The search is
        // part of the timed work, as is the connection made in post.
        if (answer.find("e4095") == std::string::npos) state.SkipWithError("no last entity in the answer");
        benchmark::DoNotOptimize(answer.data());
    }
    // The order matters: the endpoint is stopped and joined while the room still answers, so an
    // ask in progress is not left waiting. Both threads use locals by reference and must be joined
    // before this returns.
    io.stop();
    endpoint.join();
    done = true;
    room.join();
}
BENCHMARK(BM_GetScene4096)->Unit(benchmark::kMillisecond);

void BM_RenderImageView2048(benchmark::State& state) {
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("bench-mcp-" + std::to_string(::getpid()));
    fs::create_directories(folder / "images");
    dravo::mcp_tools::RgbaImage image{2048, 2048, std::vector<std::uint8_t>(2048u * 2048 * 4)};
    // Mixes the byte index with a value that steps every 4096 bytes, half a row, so the image
    // isn't one flat colour: byte 1 is 1, byte 4097 is 0.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>((i / 4096) ^ i);
    const auto png = std::get<std::vector<std::uint8_t>>(dravo::mcp_tools::encode_png(image));
    // The temporary stream closes at the end of this statement, so the whole PNG is written before
    // the first view reads it.
    std::ofstream(folder / "images" / "big.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    for (auto _ : state) {
        auto view = dravo::mcp_tools::render_image_view(folder, "images/big.png", std::pair{64u, 64u});
        // The view's result is a variant; any alternative but the bytes with a string counts as a
        // failure.
        if (!std::holds_alternative<std::pair<std::vector<std::uint8_t>, std::string>>(view)) {
            state.SkipWithError("the view failed");
        }
        benchmark::DoNotOptimize(view);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_RenderImageView2048)->Unit(benchmark::kMillisecond);

}  // namespace
