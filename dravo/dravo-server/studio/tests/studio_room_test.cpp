// A room with a studio on a real game: two editors, the MCP thread's asks, the room tick's
// saver and console forwarding, hand edits through the folder watch and the image rename.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "dravo/dravo-server/drafts/images.h"
#include "dravo/dravo-server/reload/reload.h"
#include "dravo/dravo-server/session/main_loop.h"
#include "dravo/dravo-server/studio/ask_pace.h"
#include "dravo/dravo-server/studio/events.h"
#include "dravo/dravo-server/tests/hosted_fixture.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "dravo/dravo-server/tests/studio_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"

namespace dravo::server {
namespace {

using namespace testing;
using namespace std::chrono_literals;
namespace request = net::studio_request;
namespace answer = net::studio_answer;
namespace fs = std::filesystem;

const std::string move_crate =
    R"({"op":"set_field","id":"crate","component":"Transform","field":"position","value":[5,0.5,2]})";

class StudioRoom : public RoomTest {
  protected:
    StudioRoom() : RoomTest("studio", "secret") {}

    // An entity that shows an image of the folder.
    void prepare_folder() override {
        write_file(folder_.path() / "images/hero.png", png_bytes('a'));
        edit_scene(
            "{\"id\": \"spawn\"",
            "{\"id\": \"hero\", \"components\": {\"Sprite\": {\"image\": \"images/hero.png\"}, "
            "\"Transform\": {\"position\": [1, 1, 1]}}},\n    {\"id\": \"spawn\"");
    }

    void SetUp() override {
        RoomTest::SetUp();
        alice_ = connect();
        bob_ = connect();
        for (const net::ConnId editor : {alice_, bob_}) ask(editor, request::Hello{"secret"});
        take(alice_);
        take(bob_);
    }

    void edit_scene(const std::string& from, const std::string& to) {
        std::string text = read(folder_.path() / "scene.json");
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write_file(folder_.path() / "scene.json", text);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ask(net::ConnId conn, net::StudioRequest request) {
        send(conn, net::ClientMessage{net::ClientMessage::Studio{std::move(request)}});
    }
    void op(net::ConnId conn, std::uint32_t seq, std::string json) {
        ask(conn, request::Op{seq, std::move(json)});
    }
    std::vector<net::StudioAnswer> take(net::ConnId conn) {
        return studio_answers(client(conn).take());
    }
    // Folder polls until the watch applies the change (at least two).
    void settle_folder() {
        for (int i = 0; i < 3; ++i) check_reload(room_);
    }
    StudioSession& studio() { return *room_.studio; }
    // Takes one message from the editor's queue: whether it was a copy of `Applied`.
    bool take_applied(net::ConnId editor) {
        auto item = client(editor).reg.out.try_take();
        if (!item) return false;
        auto message = net::decode_server_message(item->joined());
        EXPECT_TRUE(message);
        const auto* studio = message ? std::get_if<net::server_msg::Studio>(&message->kind) : nullptr;
        return studio && std::holds_alternative<answer::Applied>(studio->answer);
    }
    // Offers MCP op `i` (a move of the crate) and turns the loop until it is answered; whether
    // it was applied within 10,000 turns.
    template <class Turn>
    static bool mcp_op(net::QueueSender<StudioAsk>& asks, std::size_t i, Turn&& turn) {
        auto [reply, replied] = net::QueueReceiver<net::StudioAnswer>::make(1);
        const std::string move = R"({"op":"set_field","id":"crate","component":"Transform",)"
                                 R"("field":"position","value":[)" +
                                 std::to_string(i) + ",0.5,2]}";
        if (asks.offer(StudioAsk{StudioAsk::Studio{request::Op{0, move}, reply}}) !=
            net::Offer::accepted) {
            return false;
        }
        reply = {};
        std::optional<net::StudioAnswer> got;
        for (int step = 0; step < 10000 && !got; ++step) {
            turn();
            got = replied.try_take();
        }
        return got && std::holds_alternative<answer::Applied>(*got);
    }

    net::ConnId alice_ = 0;
    net::ConnId bob_ = 0;
};

TEST_F(StudioRoom, Admission) {
    EXPECT_EQ(studio().editors, (std::vector<net::ConnId>{alice_, bob_}));
    const net::ConnId carol = connect();
    ask(carol, request::Hello{"secret"});
    const auto answers = take(carol);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<answer::Granted>(answers[0]));
    EXPECT_TRUE(std::holds_alternative<answer::Checkpoints>(answers[1]));
    EXPECT_TRUE(std::holds_alternative<answer::ScriptErrors>(answers[2]));

    const net::ConnId mallory = connect();
    ask(mallory, request::ScriptErrors{});
    EXPECT_EQ(take(mallory),
              (std::vector<net::StudioAnswer>{answer::Rejected{0, "not the editor"}}));
    for (int i = 0; i < 4; ++i) ask(mallory, request::Hello{"guess"});
    EXPECT_EQ(take(mallory).size(), 4u);
    EXPECT_FALSE(client(mallory).close_reason());
    ask(mallory, request::Hello{"guess"});
    EXPECT_EQ(client(mallory).close_reason(), "wrong studio token");
    EXPECT_FALSE(room_.sessions.contains(mallory));
    // A closed editor leaves the editor list.
    handle_client_message(room_, net::NetEvent{net::NetEvent::Closed{carol}});
    EXPECT_FALSE(studio::is_editor(studio(), carol));
}

TEST_F(StudioRoom, AppliedReachesEveryEditor) {
    op(alice_, 7, move_crate);
    const auto mine = take(alice_);
    ASSERT_EQ(mine.size(), 1u);
    const auto& applied = std::get<answer::Applied>(mine[0]);
    EXPECT_EQ(applied.seq, 7u);
    EXPECT_EQ(applied.version, 1u);
    const auto theirs = take(bob_);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0], net::StudioAnswer(answer::Applied{0, 1, applied.ops}));
    EXPECT_EQ(lines_starting(room_, "studio: set crate Transform.position"), 1u);
    // Bob undoes Alice's edit, then redoes it.
    ask(bob_, request::Undo{3});
    EXPECT_EQ(std::get<answer::Applied>(take(bob_).at(0)).seq, 3u);
    EXPECT_EQ(std::get<answer::Applied>(take(alice_).at(0)).seq, 0u);
    ask(bob_, request::Redo{4});
    EXPECT_EQ(std::get<answer::Applied>(take(bob_).at(0)).version, 3u);
    EXPECT_EQ(lines_starting(room_, "studio: redo: set crate"), 1u);
}

TEST_F(StudioRoom, TheWorkerAndTheFolder) {
    auto [sender, receiver] = net::QueueReceiver<net::StudioAnswer>::make(4);
    on_studio_event(room_, StudioAsk{StudioAsk::Studio{request::Op{0, move_crate}, sender}});
    auto reply = receiver.try_take();
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<answer::Applied>(*reply).version, 1u);
    for (const net::ConnId editor : {alice_, bob_}) {
        EXPECT_EQ(std::get<answer::Applied>(take(editor).at(0)).seq, 0u);
    }
    // The folder is saved before it is handed over.
    auto [folder_sender, folder_receiver] = net::QueueReceiver<FolderAnswer>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Folder{folder_sender}});
    EXPECT_EQ(folder_receiver.try_take().value().path, folder_.path().string());
    EXPECT_NE(read(folder_.path() / "scene.json").find("[5, 0.5, 2]"), std::string::npos);
    // Script errors are answered with or without a studio.
    auto [errors_sender, errors_receiver] = net::QueueReceiver<net::StudioAnswer>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Studio{request::ScriptErrors{}, errors_sender}});
    EXPECT_TRUE(std::holds_alternative<answer::ScriptErrors>(*errors_receiver.try_take()));
    // The document is a copy of the studio's; the console answers its kept lines.
    auto [doc_sender, doc_receiver] = net::QueueReceiver<studio::StudioDoc>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Doc{doc_sender}});
    EXPECT_EQ(doc_receiver.try_take(), studio().doc);
    room_tick(room_);
    auto [console_sender, console_receiver] = net::QueueReceiver<ConsoleSince>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Console{std::nullopt, console_sender}});
    const auto console = console_receiver.try_take().value();
    EXPECT_EQ(console.next, room_.console.count);
    EXPECT_FALSE(console.lines.empty());
}

TEST_F(StudioRoom, WithoutAStudioOnlyTheConsoleAnswers) {
    room_.studio.reset();
    auto [doc_sender, doc_receiver] = net::QueueReceiver<studio::StudioDoc>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Doc{std::move(doc_sender)}});
    EXPECT_TRUE(doc_receiver.finished());
    auto [folder_sender, folder_receiver] = net::QueueReceiver<FolderAnswer>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Folder{std::move(folder_sender)}});
    EXPECT_TRUE(folder_receiver.finished());
    auto [console_sender, console_receiver] = net::QueueReceiver<ConsoleSince>::make(1);
    on_studio_event(room_, StudioAsk{StudioAsk::Console{0, std::move(console_sender)}});
    EXPECT_TRUE(console_receiver.try_take().has_value());
}

TEST_F(StudioRoom, TheTickSavesAndForwardsTheConsole) {
    op(alice_, 1, move_crate);
    take(alice_);
    take(bob_);
    room_tick(room_);
    const auto ticked = take(alice_);
    ASSERT_FALSE(ticked.empty());
    EXPECT_EQ(ticked.front(), net::StudioAnswer(answer::Save{"saving"}));
    EXPECT_EQ(read(folder_.path() / "scene.json").find("[5, 0.5, 2]"), std::string::npos);
    elapsed_ += 300ms;
    room_tick(room_);
    const auto saved = take(alice_);
    EXPECT_NE(std::find(saved.begin(), saved.end(), net::StudioAnswer(answer::Save{"saved"})),
              saved.end());
    EXPECT_NE(read(folder_.path() / "scene.json").find("[5, 0.5, 2]"), std::string::npos);
    // 120 lines in one tick reach the editors as 50; the next window tells the rest.
    elapsed_ += 2s;
    room_tick(room_);
    take(alice_);
    for (int i = 0; i < 120; ++i) game::feed_push(room_.feed, 0, "line " + std::to_string(i));
    elapsed_ += 10ms;
    room_tick(room_);
    std::size_t forwarded = 0;
    for (const auto& a : take(alice_)) {
        if (const auto* console = std::get_if<answer::Console>(&a))
            forwarded += console->lines.size();
    }
    EXPECT_EQ(forwarded, 50u);
    elapsed_ += 1s;
    room_tick(room_);
    bool told = false;
    for (const auto& a : take(alice_)) {
        if (const auto* console = std::get_if<answer::Console>(&a)) {
            told = told || console->lines.front() == "(70 console lines dropped)";
        }
    }
    EXPECT_TRUE(told);
}

// A game's long log lines reach the editors cut, in one message, and keep them connected.
TEST_F(StudioRoom, LongConsoleLinesReachTheEditorsCut) {
    for (int i = 0; i < 3; ++i) {
        std::string line = "long " + std::to_string(i) + " ";
        line.resize(1 << 20, 'x');
        game::feed_push(room_.feed, 0, line);
    }
    room_tick(room_);
    std::vector<std::string> lines;
    for (const auto& a : take(alice_)) {
        if (const auto* console = std::get_if<answer::Console>(&a)) {
            lines.insert(lines.end(), console->lines.begin(), console->lines.end());
        }
    }
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), console_line_bytes);
        EXPECT_TRUE(line.ends_with(" bytes cut)")) << line.substr(line.size() - 30);
    }
    EXPECT_TRUE(room_.sessions.contains(alice_));
    EXPECT_FALSE(client(alice_).close_reason());
    EXPECT_EQ(console_since(room_.console, std::nullopt).lines.back(), lines.back());
}

// An MCP studio request waits while an editor is half a queue behind, until it has stayed
// behind for a while reading too little to catch up; one that reads on at the mark keeps the
// pace; a queue that drains below the mark wakes the loop; an op waits for the next tick once
// the tick's spawns are spent.
TEST_F(StudioRoom, TheMcpRequestsKeepThePaceOfTheEditors) {
    AskPace pace;
    std::atomic<int> woken{0};
    pace.wake = [&woken] { ++woken; };
    const auto t0 = AskPace::Clock::time_point{} + 1h;
    const PacedAsk edit{StudioAsk{StudioAsk::Studio{request::Op{1, move_crate}, {}}},
                        room_.host.world.tick};
    const PacedAsk doc{StudioAsk{StudioAsk::Doc{}}, room_.host.world.tick};
    const auto fill = [&](net::ConnId editor, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) send_studio_answer(room_, editor, answer::Saved{});
    };
    EXPECT_FALSE(ask_waits(room_, pace, edit, t0));
    EXPECT_FALSE(pace.look_again);
    fill(alice_, ask_pace_mark - 1);
    EXPECT_FALSE(ask_waits(room_, pace, edit, t0));
    fill(alice_, 1);
    EXPECT_TRUE(ask_waits(room_, pace, edit, t0));
    EXPECT_EQ(pace.look_again, t0 + ask_pace_stalled);
    EXPECT_FALSE(ask_waits(room_, pace, doc, t0));
    // Alice reads a message now and then and stays behind: she paces the asks for a while,
    // then no longer, though she still reads.
    for (const auto at : {t0 + 400ms, t0 + 800ms, t0 + 1200ms}) {
        fill(alice_, 1);
        ASSERT_TRUE(client(alice_).reg.out.try_take());
        EXPECT_TRUE(ask_waits(room_, pace, edit, at));
    }
    EXPECT_TRUE(ask_waits(room_, pace, edit, t0 + ask_pace_stalled - 1ms));
    EXPECT_FALSE(ask_waits(room_, pace, edit, t0 + ask_pace_stalled));
    EXPECT_FALSE(pace.look_again);
    // The take that leaves her queue below the mark tells the loop, once. Back at the mark
    // without having caught up she is still behind; once she caught up, her time starts again.
    EXPECT_EQ(woken, 0);
    ASSERT_TRUE(client(alice_).reg.out.try_take());
    EXPECT_EQ(woken, 1);
    ASSERT_TRUE(client(alice_).reg.out.try_take());
    EXPECT_EQ(woken, 1);
    auto later = t0 + ask_pace_stalled + 100ms;
    EXPECT_FALSE(ask_waits(room_, pace, edit, later));
    fill(alice_, 2);
    EXPECT_FALSE(ask_waits(room_, pace, edit, later));
    take(alice_);
    EXPECT_FALSE(ask_waits(room_, pace, edit, later));
    fill(alice_, ask_pace_mark);
    EXPECT_TRUE(ask_waits(room_, pace, edit, later));
    // She reads on at the mark, each message she takes followed by a new one: each time she has
    // taken what a drain to a quarter takes, her time starts again, so she paces the asks for as
    // long as she reads at that rate or faster.
    for (std::size_t i = 0; i < 2 * (ask_pace_mark - ask_pace_caught_up); ++i) {
        ASSERT_TRUE(client(alice_).reg.out.try_take());
        fill(alice_, 1);
        later += 20ms;
        EXPECT_TRUE(ask_waits(room_, pace, edit, later)) << i;
    }
    EXPECT_EQ(pace.look_again, later + ask_pace_stalled);
    EXPECT_TRUE(ask_waits(room_, pace, edit, later + ask_pace_unseen));
    // Not looked at for a while, the pace starts afresh.
    later += ask_pace_unseen * 3;
    EXPECT_TRUE(ask_waits(room_, pace, edit, later));
    take(alice_);
    fill(bob_, ask_pace_mark);
    EXPECT_TRUE(ask_waits(room_, pace, edit, later));
    take(bob_);
    EXPECT_FALSE(ask_waits(room_, pace, edit, later));
    // The tick's spawns through world edits are spent: an op that came in this tick waits for
    // the next one, other requests do not.
    auto& world = room_.host.world;
    world.spawn_tick = world.tick;
    world.spawns_this_tick = morva::world::spawns_per_tick_limit;
    EXPECT_TRUE(ask_waits(room_, pace, edit, later));
    const PacedAsk undo{StudioAsk{StudioAsk::Studio{request::Undo{2}, {}}}, world.tick};
    EXPECT_FALSE(ask_waits(room_, pace, undo, later));
    room_tick(room_);
    EXPECT_FALSE(ask_waits(room_, pace, edit, later));
}

// An MCP edit of 2000 ops through the main loop beside two editors that take one message every
// second turn of the loop, slower than the loop commits: the edit goes at their pace for seconds,
// far longer than an editor may stay behind, and each gets every copy of `Applied` without its
// queue ever filling.
TEST_F(StudioRoom, AnMcpEditThroughTheLoopGoesAtTheEditorsPace) {
    auto [sink, events] = net::make_event_channel();
    auto [asks, asked] = net::QueueReceiver<StudioAsk>::make(mcp_ask_capacity);
    auto now = TickInterval::Clock::now();
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.events = std::move(events);
    sources.asks = std::move(asked);
    std::map<net::ConnId, std::size_t> copies;
    std::size_t turn = 0;
    const auto loop_turn = [&] {
        EXPECT_FALSE(loop_step(room_, sources, now).stop);
        now += 1ms;
        if (++turn % 2 != 0) return;
        for (const net::ConnId editor : {alice_, bob_}) copies[editor] += take_applied(editor);
    };
    const std::size_t ops = 2000;
    const auto start = now;
    for (std::size_t i = 0; i < ops; ++i) {
        ASSERT_TRUE(mcp_op(asks, i, loop_turn)) << "op " << i;
        for (const net::ConnId editor : {alice_, bob_}) {
            ASSERT_LT(client(editor).reg.out.size(), net::outbound_capacity) << "op " << i;
        }
    }
    EXPECT_GT(now - start, ask_pace_stalled * 2);
    for (int step = 0; step < 2000; ++step) loop_turn();
    for (const net::ConnId editor : {alice_, bob_}) {
        EXPECT_EQ(copies[editor], ops) << editor;
        EXPECT_FALSE(client(editor).close_reason()) << editor;
    }
}

// An MCP edit of 5000 ops through the main loop beside two editors that read everything and
// one that reads a message a second: the slow one stops pacing the edit once it has stayed
// behind, so the edit ends within seconds of the loop's clock, the others get every copy of
// `Applied` and stay, and the slow one's full queue closes it. While an op is held, the loop
// sleeps until the slow editor's time is up, and a queue that drains below the mark wakes it.
TEST_F(StudioRoom, ASlowEditorDoesNotHoldAnMcpEdit) {
    const net::ConnId carol = connect();
    ask(carol, request::Hello{"secret"});
    take(carol);
    auto [sink, events] = net::make_event_channel();
    auto [asks, asked] = net::QueueReceiver<StudioAsk>::make(mcp_ask_capacity);
    const auto start = TickInterval::Clock::now();
    auto now = start;
    LoopSources sources{TickInterval::for_rate(30, now)};
    sources.events = std::move(events);
    sources.asks = std::move(asked);
    std::atomic<int> woken{0};
    sources.pace.wake = [&woken] { ++woken; };
    std::map<net::ConnId, std::size_t> copies;
    auto carol_read = now;
    bool slept = false;
    const auto read = [&](net::ConnId editor) { copies[editor] += take_applied(editor); };
    const auto loop_turn = [&] {
        const LoopStep step = loop_step(room_, sources, now);
        EXPECT_FALSE(step.stop);
        // Held for the slow editor: the loop sleeps until her time is up, not for a moment.
        if (!step.handled && sources.held_ask && sources.pace.look_again) {
            slept = slept || *sources.pace.look_again - now > 100ms;
        }
        now += 1ms;
        for (const net::ConnId editor : {alice_, bob_}) read(editor);
        if (now - carol_read >= 1s) {
            carol_read = now;
            read(carol);
        }
    };
    const std::size_t ops = 5000;
    for (std::size_t i = 0; i < ops; ++i) ASSERT_TRUE(mcp_op(asks, i, loop_turn)) << "op " << i;
    EXPECT_LT(now - start, 20s);
    EXPECT_TRUE(slept);
    for (int step = 0; step < 100; ++step) loop_turn();
    for (const net::ConnId editor : {alice_, bob_}) {
        EXPECT_EQ(copies[editor], ops) << editor;
        EXPECT_FALSE(client(editor).close_reason()) << editor;
    }
    EXPECT_TRUE(client(carol).close_reason());
    // Alice's queue drained below the mark at every take past it: the loop was told.
    const int before = woken;
    for (std::size_t i = 0; i < ask_pace_mark; ++i) send_studio_answer(room_, alice_, answer::Saved{});
    EXPECT_EQ(woken, before);
    read(alice_);
    EXPECT_EQ(woken, before + 1);
}

TEST_F(StudioRoom, ASaveThatFailsIsRetried) {
    fs::create_directories(folder_.path() / "client/bad.luau");
    op(alice_, 1, R"j({"op":"set_script","path":"client/bad.luau","source":"print(1)"})j");
    elapsed_ += 300ms;
    room_tick(room_);
    EXPECT_EQ(lines_starting(room_, "studio: not saved: client/bad.luau: "), 1u);
    // A restart is refused while the edits are not saved.
    ask(alice_, request::Reset{});
    EXPECT_EQ(lines_starting(room_, "studio: error: not restarted: the edits aren't saved yet"),
              1u);
    EXPECT_EQ(lines_starting(room_, "restarted"), 0u);
    fs::remove_all(folder_.path() / "client/bad.luau");
    // The refused restart's own save tried again: the retry is a second after it.
    elapsed_ += 1s;
    room_tick(room_);
    EXPECT_NE(studio().reported_state, studio::SaveState::saved());
    elapsed_ += 300ms;
    room_tick(room_);
    EXPECT_EQ(read(folder_.path() / "client/bad.luau"), "print(1)");
    EXPECT_EQ(studio().reported_state, studio::SaveState::saved());
}

TEST_F(StudioRoom, ResetRestartsTheWorld) {
    const net::ConnId player = connect();
    join_as(player, "Pat");
    ask(alice_, request::Reset{});
    const auto answers = take(alice_);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.front(), net::StudioAnswer(answer::Console{{"studio: reset"}}));
    EXPECT_EQ(lines_starting(room_, "restarted"), 1u);
    EXPECT_EQ(client(player).close_reason(), "reloading");
    EXPECT_EQ(studio().live_index.size(), 4u);
}

TEST_F(StudioRoom, HandEditsWhileAnEditWaits) {
    op(alice_, 1, move_crate);
    take(alice_);
    take(bob_);
    // The studio's own save comes back through the folder watch as nothing.
    elapsed_ += 300ms;
    room_tick(room_);
    settle_folder();
    EXPECT_EQ(studio().history.undo.size(), 1u);
    // An edit waits for the saver while the floor moves by hand.
    op(alice_, 2,
       R"({"op":"set_field","id":"crate","component":"Transform","field":"yaw","value":1.5})");
    take(alice_);
    edit_scene("\"position\": [0, -0.5, 0]", "\"position\": [0, -2, 0]");
    settle_folder();
    EXPECT_EQ(lines_starting(room_, "studio: hand edit, 1 changes"), 1u);
    const auto granted = take(bob_);
    ASSERT_FALSE(granted.empty());
    EXPECT_TRUE(std::holds_alternative<answer::Granted>(granted.back()));
    EXPECT_TRUE(studio().history.undo.empty());
    const auto kind = morva::world::component_by_name(room_.host.world.registry, "Transform");
    EXPECT_EQ(morva::world::get_component(room_.host.world, studio().live_index.at("floor"), *kind)
                  ->at(0),
              morva::schema::Value::vec3(0, -2, 0));
    // The waiting edit survives and is saved with the hand edit.
    elapsed_ += 300ms;
    room_tick(room_);
    const std::string scene = read(folder_.path() / "scene.json");
    EXPECT_NE(scene.find("\"yaw\": 1.5"), std::string::npos) << scene;
    EXPECT_NE(scene.find("[0, -2, 0]"), std::string::npos);
}

TEST_F(StudioRoom, AManifestChangeReloads) {
    op(alice_, 1, move_crate);
    std::string manifest = read(folder_.path() / "tovlen.toml");
    manifest.replace(manifest.find("tick_hz = 30"), 12, "tick_hz = 20");
    write_file(folder_.path() / "tovlen.toml", manifest);
    settle_folder();
    EXPECT_EQ(lines_starting(room_, "studio: the package changed on disk; edit history cleared"),
              1u);
    EXPECT_EQ(room_.host.world.tick_hz, 20u);
    EXPECT_TRUE(studio().history.undo.empty());
}

TEST_F(StudioRoom, MapsGoLiveAndLayoutsRestart) {
    const net::ConnId player = connect();
    join_as(player, "Pat");
    client(player).take();
    op(alice_, 1, R"({"op":"set_map","id":"arena","map":{"size":[2,2]}})");
    bool patched = false;
    for (const auto& m : client(player).take())
        patched = patched || std::holds_alternative<net::server_dto::Patch>(m.kind);
    EXPECT_TRUE(patched);
    EXPECT_EQ(lines_starting(room_, "studio: patched maps/arena.json live"), 1u);
    EXPECT_TRUE(studio().map_patches.empty());
    take(alice_);
    op(alice_, 2,
       R"({"op":"place_stock_layout","layout":"damson_gatehouse","instance":"gate","position":[0,0,20],"yaw":0})");
    const auto answers = take(alice_);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(std::get<answer::Applied>(answers.front()).ops.size(), 19u);
    EXPECT_EQ(lines_starting(room_, "studio: placed damson_gatehouse as gate (19 entities)"), 1u);
    // The placement was saved before the restart.
    EXPECT_NE(read(folder_.path() / "scene.json").find("gate-winch"), std::string::npos);
}

TEST_F(StudioRoom, AnImageRenameEditsItsSprites) {
    ask(alice_, request::RemoveImage{"images/hero.png"});
    EXPECT_EQ(take(alice_),
              (std::vector<net::StudioAnswer>{answer::ImageFailed{
                  "images/hero.png is shown by hero; give them another image first"}}));
    ask(alice_, request::RenameImage{"images/hero.png", "Hero Art"});
    const auto mine = take(alice_);
    ASSERT_GE(mine.size(), 2u);
    const auto& applied = std::get<answer::Applied>(mine[0]);
    EXPECT_EQ(applied.seq, 0u);
    auto edit = studio::op_from_json(applied.ops.at(0));
    ASSERT_TRUE(edit);
    const auto& set = std::get<studio::op::SetField>(*edit);
    EXPECT_EQ(set.id, "hero");
    const std::string renamed = *set.value->as_string();
    EXPECT_NE(renamed, "images/hero.png");
    EXPECT_TRUE(fs::exists(folder_.path() / renamed));
    EXPECT_NE(
        std::find(mine.begin(), mine.end(), net::StudioAnswer(answer::ImagesAdded{{renamed}})),
        mine.end());
    const auto theirs = take(bob_);
    EXPECT_EQ(std::get<answer::Applied>(theirs.at(0)).ops, applied.ops);
    // The restart that follows saved the new image path first.
    EXPECT_NE(read(folder_.path() / "scene.json").find(renamed), std::string::npos);
}

}  // namespace
}  // namespace dravo::server
