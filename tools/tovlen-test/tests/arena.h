#pragma once
// A test arena on 127.0.0.1: a real hub on its own runtime thread, a ticker that sends world
// views and numbered server lines like a running game, and scripted fake test clients that
// answer every order by a fixed policy (PNG bytes for screenshots).

#include <atomic>
#include <boost/asio.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dravo/dravo-testctl/codec.h"
#include "dravo/dravo-testctl/hub_task.h"
#include "dravo/dravo-testctl/tests/fake_peer.h"

namespace tovlen_test::testing {

namespace testctl = dravo::testctl;
namespace asio = boost::asio;

/// The entities every view of the arena holds.
inline std::vector<testctl::EntityView> arena_entities() {
    using testctl::ComponentView;
    using testctl::FieldValue;
    std::vector<testctl::EntityView> out;
    out.push_back({1, "baseplate", std::nullopt, 0, 0, 0, {ComponentView{"Part", {}}}});
    out.push_back(
        {2,
         "door",
         std::nullopt,
         10,
         0,
         0,
         {ComponentView{"Door",
                        {{"open", FieldValue{true}},
                         {"owner", FieldValue{std::optional<std::uint32_t>{}}},
                         {"path", FieldValue{testctl::FieldValueList{
                                      FieldValue{1.0}, FieldValue{std::optional<std::uint32_t>{}},
                                      FieldValue{3.0}}}}}}}});
    out.push_back({3, std::nullopt, "alice", 2, 5, 1, {ComponentView{"Player", {}}}});
    out.push_back({4, "coin", std::nullopt, 2, 9, 1, {}});
    return out;
}

/// A fake test client's answer to one order; its reports in order.
using Policy = std::function<std::vector<testctl::RequestState>(const testctl::ClientOrder&)>;

/// The default answers: screenshots get PNG bytes, a Say of "fail" fails with "nope", a Say of
/// "silent" gets no answer, everything else starts, is done and sends a trailing log line.
inline std::vector<testctl::RequestState> default_policy(const testctl::ClientOrder& order) {
    namespace st = testctl::state;
    if (const auto* shot = std::get_if<testctl::order::Screenshot>(&order)) {
        if (shot->label == "log") return {st::Log{"no camera"}};
        return {st::Screenshot{shot->label, {0x89, 'P', 'N', 'G'}}};
    }
    const auto& command = std::get<testctl::order::Command>(order).command;
    if (const auto* say = std::get_if<testctl::cmd::Say>(&command)) {
        if (say->text == "fail") return {st::Started{}, st::Failed{"nope"}};
        if (say->text == "silent") return {};
    }
    return {st::Started{}, st::Done{}, st::Log{"after"}};
}

/// A fake test client on its own thread.
class FakeClient {
  public:
    FakeClient(std::uint16_t port, const std::string& path, std::string name, Policy policy)
        : thread_([this, port, path, name, policy] {
              dravo::testctl::testing::FakePeer& peer = peer_;
              if (!peer.open(port, path)) return;
              peer.send(testctl::encode_hub_greeting(
                  testctl::HubGreeting{testctl::ClientUpdate{testctl::update::Hello{name}}}));
              while (!stop_) {
                  const auto read = peer.read(std::chrono::seconds(120));
                  if (read.kind != dravo::testctl::testing::PeerRead::Binary) return;
                  const auto order = testctl::decode_client_order(read.bytes);
                  if (!order) return;
                  const std::uint64_t id =
                      std::visit([](const auto& o) { return o.request_id; }, *order);
                  orders.fetch_add(1);
                  for (const auto& state : policy(*order)) {
                      peer.send(testctl::encode_client_update(testctl::update::Report{id, state}));
                  }
              }
          }) {}
    ~FakeClient() {
        stop_ = true;
        peer_.shut_from_any_thread();
        thread_.join();
    }
    std::atomic<int> orders{0};

  private:
    std::atomic<bool> stop_{false};
    dravo::testctl::testing::FakePeer peer_;
    std::thread thread_;
};

/// The hub, its ticker and the runs folder of one test.
class Arena {
  public:
    explicit Arena(bool ticking = true) {
        asio::ip::tcp::acceptor acceptor(io_, {asio::ip::make_address("127.0.0.1"), 0});
        port = acceptor.local_endpoint().port();
        hub = testctl::TestHub{testctl::random_hub_path()};
        testctl::spawn_hub_accept_loop(io_, std::move(acceptor), hub);
        guard_.emplace(io_.get_executor());
        io_thread_ = std::thread([this] { io_.run(); });
        if (ticking) {
            ticker_ = std::thread([this] {
                for (std::uint32_t n = 1; !stop_; ++n) {
                    asio::post(io_, [h = hub, n] {
                        h.broadcast(testctl::hub::View{n, arena_entities()});
                        if (n % 5 == 0) {
                            h.broadcast(testctl::hub::ServerEvent{n, "beat " + std::to_string(n)});
                        }
                    });
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        }
        runs = std::filesystem::temp_directory_path() /
               ("tovlen-test-arena-" + testctl::random_hub_path().substr(1, 12));
    }
    ~Arena() {
        clients.clear();
        stop_ = true;
        if (ticker_.joinable()) ticker_.join();
        guard_.reset();
        io_.stop();
        io_thread_.join();
        std::error_code ignored;
        std::filesystem::remove_all(runs, ignored);
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port) + hub.path; }

    /// Connects a fake client and waits until the hub lists it.
    void add_client(const std::string& name, Policy policy = default_policy) {
        clients.push_back(std::make_unique<FakeClient>(port, hub.path, name, policy));
        for (int i = 0; i < 400; ++i) {
            {
                std::lock_guard lock(hub.shared->mutex);
                if (hub.shared->state.clients.contains(name)) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::uint16_t port = 0;
    testctl::TestHub hub;
    std::filesystem::path runs;
    std::vector<std::unique_ptr<FakeClient>> clients;

  private:
    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
    std::thread io_thread_;
    std::thread ticker_;
    std::atomic<bool> stop_{false};
};

}  // namespace tovlen_test::testing
