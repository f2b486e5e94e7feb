// The hub with scripted fake tools and clients over real WebSocket connections on 127.0.0.1:
// greeting, names, relaying and settling, "client left", two tools, protocol errors, silent
// peers, peers that close and wait, the hub's path and coalesced views.

#include <gtest/gtest.h>

#include <thread>

#include "dravo/dravo-testctl/codec.h"
#include "dravo/dravo-testctl/hub_task.h"
#include "dravo/dravo-testctl/tests/fake_peer.h"

namespace dravo::testctl {
namespace {

using testing::FakePeer;
using testing::PeerRead;
using namespace std::chrono_literals;
namespace asio = boost::asio;

// A hub on its own runtime thread, bound to a system-picked port.
class HubFixture : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    void start(HubTimeouts timeouts) {
        asio::ip::tcp::acceptor acceptor(io_, {asio::ip::make_address("127.0.0.1"), 0});
        port_ = acceptor.local_endpoint().port();
        hub_ = TestHub{random_hub_path()};
        spawn_hub_accept_loop(io_, std::move(acceptor), hub_, timeouts);
        guard_.emplace(io_.get_executor());
        thread_ = std::thread([this] { io_.run(); });
    }
    void TearDown() override {
        guard_.reset();
        io_.stop();
        thread_.join();
    }

    // Broadcasts on the hub's own thread, as the room does.
    void broadcast(HubMessage message) {
        asio::post(io_, [hub = hub_, message] { hub.broadcast(message); });
    }

    std::unique_ptr<FakePeer> tool() {
        auto peer = std::make_unique<FakePeer>();
        EXPECT_TRUE(peer->open(port_, hub_.path));
        peer->send(encode_first_request(req::Hello{}));
        return peer;
    }
    std::unique_ptr<FakePeer> client(const std::string& name) {
        auto peer = std::make_unique<FakePeer>();
        EXPECT_TRUE(peer->open(port_, hub_.path));
        peer->send(encode_hub_greeting(HubGreeting{ClientUpdate{update::Hello{name}}}));
        return peer;
    }

    static HubMessage next(FakePeer& peer) {
        const PeerRead read = peer.read();
        EXPECT_EQ(read.kind, PeerRead::Binary);
        auto message = decode_hub_message(read.bytes);
        EXPECT_TRUE(message);
        return message ? *message : HubMessage{};
    }
    static ClientOrder next_order(FakePeer& peer) {
        const PeerRead read = peer.read();
        EXPECT_EQ(read.kind, PeerRead::Binary);
        auto order = decode_client_order(read.bytes);
        EXPECT_TRUE(order);
        return order ? *order : ClientOrder{};
    }
    static HubMessage clients(std::vector<std::string> names) {
        return hub::Clients{std::move(names)};
    }
    static void report(FakePeer& peer, std::uint64_t id, RequestState state) {
        peer.send(encode_client_update(update::Report{id, std::move(state)}));
    }

    asio::io_context io_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
    std::thread thread_;
    std::uint16_t port_ = 0;
    TestHub hub_;
};

TEST_F(HubFixture, GreetsToolsAndClientsAndRefusesATakenName) {
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));
    auto a = client("a");
    EXPECT_EQ(next(*t), clients({"a"}));
    auto empty = client("");
    EXPECT_EQ(next(*t), clients({"", "a"}));
    auto twin = client("a");
    const PeerRead refused = twin->read();
    EXPECT_EQ(refused.kind, PeerRead::Closed);
    EXPECT_EQ(refused.code, 1008);
    EXPECT_EQ(refused.reason, "name taken");
    // The tool noticed nothing: its next answer is the list for its own hello.
    t->send(encode_hub_request(req::Hello{}));
    EXPECT_EQ(next(*t), clients({"", "a"}));
}

TEST_F(HubFixture, RelaysRequestsAndSettlesThemByKind) {
    auto t = tool();
    next(*t);
    auto a = client("a");
    next(*t);
    t->send(encode_hub_request(req::Command{"a", 1, cmd::Say{"hi"}}));
    EXPECT_EQ(next_order(*a), (ClientOrder{order::Command{1, cmd::Say{"hi"}}}));
    t->send(encode_hub_request(req::Screenshot{"a", 2, "shot"}));
    EXPECT_EQ(next_order(*a), (ClientOrder{order::Screenshot{2, "shot"}}));
    t->send(encode_hub_request(req::Command{"a", 3, cmd::Stop{}}));
    next_order(*a);

    // Done settles the command but not the screenshot; an unknown id is forwarded all the same.
    report(*a, 1, state::Started{});
    report(*a, 1, state::Done{});
    report(*a, 2, state::Done{});
    report(*a, 77, state::Log{"stray"});
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 1, state::Started{}}}));
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 1, state::Done{}}}));
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 2, state::Done{}}}));
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 77, state::Log{"stray"}}}));

    // Leaving with the screenshot and the stop pending: one "client left" each, in relay order,
    // then the list without the client.
    a->close();
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 2, state::Failed{"client left"}}}));
    EXPECT_EQ(next(*t), (HubMessage{hub::Report{"a", 3, state::Failed{"client left"}}}));
    EXPECT_EQ(next(*t), clients({}));
}

TEST_F(HubFixture, KeptLinesReachToolsThatComeLater) {
    asio::post(io_, [hub = hub_] { hub.broadcast_kept(hub::ServerEvent{0, "warning: early"}); });
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));
    EXPECT_EQ(next(*t), (HubMessage{hub::ServerEvent{0, "warning: early"}}));
    broadcast(hub::ServerEvent{3, "later"});
    EXPECT_EQ(next(*t), (HubMessage{hub::ServerEvent{3, "later"}}));
    auto t2 = tool();
    EXPECT_EQ(next(*t2), clients({}));
    EXPECT_EQ(next(*t2), (HubMessage{hub::ServerEvent{0, "warning: early"}}));
}

TEST_F(HubFixture, TwoToolsShareBroadcastsButNotAnswersToOne) {
    auto t1 = tool();
    next(*t1);
    auto t2 = tool();
    next(*t2);
    t1->send(encode_hub_request(req::Command{"ghost", 9, cmd::Undo{}}));
    EXPECT_EQ(next(*t1), (HubMessage{hub::Report{"ghost", 9, state::Failed{"no such client"}}}));
    broadcast(hub::ServerEvent{4, "line"});
    for (FakePeer* t : {t1.get(), t2.get()}) {
        EXPECT_EQ(next(*t), (HubMessage{hub::ServerEvent{4, "line"}}));
    }
    auto c = client("c");
    for (FakePeer* t : {t1.get(), t2.get()}) EXPECT_EQ(next(*t), clients({"c"}));
    t1->send(encode_hub_request(req::Screenshot{"c", 5, "x"}));
    next_order(*c);
    report(*c, 5, state::Screenshot{"x", {1, 2}});
    for (FakePeer* t : {t1.get(), t2.get()}) {
        EXPECT_EQ(next(*t), (HubMessage{hub::Report{"c", 5, state::Screenshot{"x", {1, 2}}}}));
    }
    // A tool that joins later starts with the list and nothing from before.
    auto t3 = tool();
    EXPECT_EQ(next(*t3), clients({"c"}));
}

TEST_F(HubFixture, ProtocolErrorsCloseWith1002) {
    struct Case {
        const char* what;
        bool as_client;
        std::function<void(FakePeer&)> misbehave;
    };
    const Case cases[] = {
        {"a command as the greeting", false,
         [](FakePeer& p) {
             p.send(encode_first_request(req::Command{"a", 1, cmd::Stop{}}));
         }},
        {"a greeting that does not decode", false,
         [](FakePeer& p) {
             p.send({0x01, 0x07});
         }},
        {"text after the greeting", false,
         [](FakePeer& p) {
             p.send(encode_first_request(req::Hello{}));
             p.send_text("hello");
         }},
        {"bytes left over after a request", false,
         [](FakePeer& p) {
             p.send(encode_first_request(req::Hello{}));
             p.send({0x00, 0x00});
         }},
        {"a second hello from a client", true,
         [](FakePeer& p) {
             p.send(encode_hub_greeting(HubGreeting{ClientUpdate{update::Hello{"x"}}}));
             p.send(encode_client_update(update::Hello{"y"}));
         }},
        {"a message over the limit", false,
         [](FakePeer& p) {
             p.send(encode_first_request(req::Hello{}));
             p.send(std::vector<std::uint8_t>(max_message_bytes + 1, 0));
         }},
    };
    for (const Case& c : cases) {
        FakePeer peer;
        ASSERT_TRUE(peer.open(port_, hub_.path)) << c.what;
        c.misbehave(peer);
        PeerRead read;
        do {
            read = peer.read();  // a tool may get its client list first
        } while (read.kind == PeerRead::Binary);
        EXPECT_EQ(read.kind, PeerRead::Closed) << c.what;
        EXPECT_EQ(read.code, 1002) << c.what;
        EXPECT_EQ(read.reason, "protocol error") << c.what;
    }
    // None of them stayed registered.
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));
}

// Peers that send their Close and then wait for the hub to end the connection, as a client
// should: each gets the hub's Close with its own code back, then the end of the stream, well
// within the generous limit, and the hub lets it go.
TEST_F(HubFixture, APeerThatClosesAndWaitsIsAnsweredAndLetGo) {
    struct Case {
        std::string name;
        Bytes close;
        Bytes answer;
    };
    // A peer's frames are masked; a mask of zeros leaves the payload as it is.
    const Case cases[] = {
        {"closes with 1000", {0x88, 0x82, 0, 0, 0, 0, 0x03, 0xE8}, {0x88, 0x02, 0x03, 0xE8}},
        {"closes with 1001 and a reason",
         {0x88, 0x85, 0, 0, 0, 0, 0x03, 0xE9, 'b', 'y', 'e'},
         {0x88, 0x02, 0x03, 0xE9}},
    };
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));
    for (const Case& c : cases) {
        auto peer = client(c.name);
        EXPECT_EQ(next(*t), clients({c.name}));
        peer->raw_write(std::string(c.close.begin(), c.close.end()));
        Bytes back;
        ASSERT_TRUE(peer->raw_until_end(3000ms, &back)) << c.name;
        EXPECT_EQ(back, c.answer) << c.name;
        EXPECT_EQ(next(*t), clients({})) << c.name;
    }
}

// A text message whose bytes are no UTF-8 is a protocol error like any text: the hub answers
// with Close 1002 "protocol error" (the WebSocket layer's own answer to bad text would be 1007)
// and ends the connection within the close limit, also for a peer that holds on after it.
TEST_F(HubFixture, TextThatIsNotUtf8IsAProtocolErrorEndedWithinTheLimit) {
    const std::string reason = "protocol error";
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));

    // A client that sends the text frame raw and then reads every byte until the end.
    auto peer = client("c");
    EXPECT_EQ(next(*t), clients({"c"}));
    // Masked, as a peer's frames are; a mask of zeros leaves the payload as it is.
    const Bytes text{0x81, 0x82, 0, 0, 0, 0, 0xFF, 0xFE};
    Bytes answer{0x88, static_cast<std::uint8_t>(2 + reason.size()), 0x03, 0xEA};
    answer.insert(answer.end(), reason.begin(), reason.end());
    peer->raw_write(std::string(text.begin(), text.end()));
    Bytes back;
    ASSERT_TRUE(peer->raw_until_end(3000ms, &back));
    EXPECT_EQ(back, answer);
    EXPECT_EQ(next(*t), clients({}));

    // A tool that answers the Close as a WebSocket client does and waits for the hub's end.
    FakePeer other;
    ASSERT_TRUE(other.open(port_, hub_.path));
    other.send(encode_first_request(req::Hello{}));
    EXPECT_EQ(next(other), clients({}));
    other.send_text("\xC3\x28 is no UTF-8");
    const PeerRead read = other.read();
    EXPECT_EQ(read.kind, PeerRead::Closed);
    EXPECT_EQ(read.code, 1002);
    EXPECT_EQ(read.reason, reason);
}

TEST_F(HubFixture, OtherPathsAreRefusedAtTheHandshake) {
    FakePeer root;
    EXPECT_FALSE(root.open(port_, "/"));
    FakePeer guess;
    EXPECT_FALSE(guess.open(port_, hub_.path + "0"));
    EXPECT_EQ(hub_.path.size(), 33u);
}

TEST_F(HubFixture, ViewsCoalesceForAToolThatDoesNotRead) {
    auto t = tool();
    next(*t);
    // Queued in one go on the hub's thread, so the tool's writer sees them together.
    asio::post(io_, [hub = hub_] {
        hub.broadcast(hub::View{3, {}});
        hub.broadcast(hub::ServerEvent{3, "e"});
        hub.broadcast(hub::View{6, {}});
    });
    EXPECT_EQ(next(*t), (HubMessage{hub::ServerEvent{3, "e"}}));
    EXPECT_EQ(next(*t), (HubMessage{hub::View{6, {}}}));
}

TEST(HubOutbox, ANewerViewReplacesTheUnreadOneAndNothingElseIsDropped) {
    Outbox box;
    const auto entry = [](std::uint8_t b, bool view) {
        return OutboxEntry{std::make_shared<const Bytes>(Bytes{b}), view};
    };
    box.push(entry(1, true));
    box.push(entry(2, false));
    box.push(entry(3, true));
    box.push(entry(4, false));
    std::vector<std::uint8_t> order;
    while (auto e = box.pop()) order.push_back((*e->bytes)[0]);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{2, 3, 4}));
    box.close();
    box.push(entry(5, false));
    EXPECT_EQ(box.size(), 0u);
}

class SilentHub : public HubFixture {
  protected:
    void SetUp() override { start(HubTimeouts{5000ms, 300ms, 50ms}); }
};

TEST_F(SilentHub, APeerWithoutAGreetingIsDroppedWithoutAClose) {
    FakePeer silent;
    ASSERT_TRUE(silent.open(port_, hub_.path));
    const PeerRead read = silent.read(5000ms);
    EXPECT_EQ(read.kind, PeerRead::Ended);
    auto t = tool();
    EXPECT_EQ(next(*t), clients({}));
}

}  // namespace
}  // namespace dravo::testctl
