// A run's session: hub messages into the run's state and rows, the rows' JSON, screenshot
// files, slugs and run names.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tools/tovlen-test/file_slug.h"
#include "tools/tovlen-test/runner.h"
#include "tools/tovlen-test/test_run.h"

namespace tovlen_test {
namespace {

namespace fs = std::filesystem;
namespace hub = testctl::hub;
namespace st = testctl::state;

// A run on a temporary folder whose connection has ended (nothing is ever received).
class Session : public ::testing::Test {
  protected:
    // The process id and the test's name keep tests that run at the same time in separate folders.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tovlen-session-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind under the same name would otherwise bring old shots into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shots");
        // The descriptor is handed to the run, and the fixture does not close it itself.
        const int fd = ::open((dir_ / "events.jsonl").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        run_ = std::make_unique<TestRun>(dir_, fd, testctl::open_testctl("nowhere"), 100);
    }
    void TearDown() override {
        // The run is destroyed first, while its folder still exists.
        run_.reset();
        fs::remove_all(dir_);
    }
    // Reads in binary so that shot bytes compare exactly. A file that cannot be opened reads as an
    // empty string.
    std::string file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The rows' JSON without their t_ms, for comparison.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        // Each event is copied, so zeroing its time leaves the run's own events intact. The check
        // of the file needs their real times.
        for (TestEvent e : run_->events) {
            e.t_ms = 0;
            out.push_back(event_row_json(e));
        }
        return out;
    }
    fs::path dir_;
    std::unique_ptr<TestRun> run_;
};

TEST_F(Session, HubMessagesChangeTheRunAndLogTheirRows) {
    TestRun& run = *run_;
    // The requests are entered by hand, as if four commands had been sent, because nothing here
    // goes out over the connection.
    run.pending_requests = {{"alice", 1}, {"alice", 2}, {"alice", 3}, {"bob", 4}};
    const testctl::HubMessage messages[] = {
        hub::View{3, {testctl::EntityView{9}}},
        hub::ServerEvent{7, "ready é"},
        hub::Clients{{"alice", "bob"}},
        hub::Report{"alice", 1, st::Started{}},
        hub::Report{"alice", 1, st::Done{}},
        hub::Report{"alice", 2, st::Failed{"client left"}},
        hub::Report{"alice", 3, st::Failed{"stuck"}},
        hub::Report{"bob", 4, st::Done{}},
        hub::Report{"alice", 1, st::Log{"after"}},
        hub::Report{"alice", 1, st::Done{}},
    };
    // Request 1 shows the whole path: Done moves it from pending to unsettled, the log after it
    // settles it, and the second Done adds a row without making it unsettled again.
    for (const auto& m : messages) session_inbox(run, m);
    EXPECT_EQ(run.latest_view->size(), 1u);
    EXPECT_EQ(run.server_events, (std::vector<std::string>{"ready é"}));
    EXPECT_TRUE(run.pending_requests.empty());
    // 1 settled by its log; 2 left with the hub's reason; 3 and 4 still owe their last report.
    EXPECT_EQ(run.unsettled_requests, (std::set<RequestKey>{{"alice", 3}, {"bob", 4}}));
    // A client list without bob drops his request 4, while alice is still listed and keeps her
    // request 3.
    session_inbox(run, hub::Clients{{"alice"}});
    EXPECT_EQ(run.unsettled_requests, (std::set<RequestKey>{{"alice", 3}}));
    // The first Failed ended request 3 but left it unsettled, and this second one settles it.
    session_inbox(run, hub::Report{"alice", 3, st::Failed{"again"}});
    EXPECT_TRUE(run.unsettled_requests.empty());

    // The rows stand in the order the messages were taken, with their members sorted by name. The
    // view has no row: nine of the first ten messages and the two later ones make eleven.
    const std::vector<std::string> want = {
        R"({"kind":"event","source":"server","t_ms":0,"text":"ready é","tick":7})",
        R"({"clients":["alice","bob"],"kind":"clients","source":"server","t_ms":0})",
        R"({"cmd_id":1,"kind":"started","source":"alice","t_ms":0})",
        R"({"cmd_id":1,"kind":"done","source":"alice","t_ms":0})",
        R"({"cmd_id":2,"kind":"failed","reason":"client left","source":"alice","t_ms":0})",
        R"({"cmd_id":3,"kind":"failed","reason":"stuck","source":"alice","t_ms":0})",
        R"({"cmd_id":4,"kind":"done","source":"bob","t_ms":0})",
        R"({"cmd_id":1,"kind":"log","source":"alice","t_ms":0,"text":"after"})",
        R"({"cmd_id":1,"kind":"done","source":"alice","t_ms":0})",
        R"({"clients":["alice"],"kind":"clients","source":"server","t_ms":0})",
        R"({"cmd_id":3,"kind":"failed","reason":"again","source":"alice","t_ms":0})",
    };
    EXPECT_EQ(rows(), want);
    // The file holds the same rows, one a line, as logged.
    std::istringstream lines(file(dir_ / "events.jsonl"));
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line, event_row_json(run.events[count])) << count;
        ++count;
    }
    // The loop alone would also pass on a file with too few lines, or none.
    EXPECT_EQ(count, want.size());
}

TEST_F(Session, RowJsonKeepsTheRowsOwnMembersAndNonObjectDetails) {
    struct Case {
        TestEvent event;
        const char* want;
    };
    // The row's own kind, log, wins over the detail's member of the same name. A detail that is
    // not an object goes under "detail" instead of being merged. The largest 64-bit unsigned
    // integer must keep all its digits, which a double could not hold.
    const Case cases[] = {
        {{"script", "log", std::nullopt, {{"kind", "lost"}, {"text", "a\"b\n"}}, 12},
         R"({"kind":"log","source":"script","t_ms":12,"text":"a\"b\n"})"},
        {{"s", "k", "0001-a-b.png", nlohmann::json(nullptr), 1},
         R"({"detail":null,"kind":"k","shot":"0001-a-b.png","source":"s","t_ms":1})"},
        {{"s", "k", std::nullopt, {{"n", 1.5}, {"i", 18446744073709551615ull}}, 0},
         R"({"i":18446744073709551615,"kind":"k","n":1.5,"source":"s","t_ms":0})"},
    };
    for (const Case& c : cases) EXPECT_EQ(event_row_json(c.event), c.want);
}

TEST_F(Session, ScreenshotsAreSavedUnderNumberedNamesAndAnswerTheirWait) {
    TestRun& run = *run_;
    // Both shots have the same client and label, so only the running number keeps the second from
    // overwriting the first.
    session_inbox(run, hub::Report{"Bob Smith", 5, st::Screenshot{"after jump", {1, 2, 3}}});
    session_inbox(run, hub::Report{"Bob Smith", 6, st::Screenshot{"after jump", {4}}});
    EXPECT_EQ(file(dir_ / "shots" / "0001-Bob_Smith-after_jump.png"), std::string("\1\2\3"));
    EXPECT_EQ(file(dir_ / "shots" / "0002-Bob_Smith-after_jump.png"), std::string("\4"));
    // The row holds the bare file name, without the shots folder, and its source keeps the space
    // that the file name replaces.
    EXPECT_EQ(run.events[0].shot, "0001-Bob_Smith-after_jump.png");
    EXPECT_EQ(run.events[0].source, "Bob Smith");

    // A shot that cannot be written: its number is used up, its row names no file and the
    // wait fails with the write error.
    fs::remove_all(dir_ / "shots");
    // The wait is for a shot, so the failed write has to reach the outcome as well as the row.
    run.awaited = Awaited{"a", 7, true};
    session_inbox(run, hub::Report{"a", 7, st::Screenshot{"x", {9}}});
    EXPECT_EQ(run.shot_count, 3u);
    EXPECT_EQ(run.events.back().shot, std::nullopt);
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(
        *run.outcome,
        RequestOutcome{outcome::Failed{"writing shot 0003-a-x.png: No such file or directory"}});
}

TEST_F(Session, TheAwaitedCheckMatchesReportsToTheRequestKind) {
    struct Case {
        bool wants_shot;
        testctl::RequestState state;
        // Nullopt means the report leaves the wait open.
        std::optional<RequestOutcome> want;
    };
    // A wait for a plain command ends on Done or Failed. A wait for a shot ignores Done, and a log
    // ends it as a failure with the log's text as the reason.
    const Case cases[] = {
        {false, st::Done{}, outcome::Done{}},
        {false, st::Failed{"r"}, outcome::Failed{"r"}},
        {false, st::Screenshot{"l", {}}, std::nullopt},
        {false, st::Log{"t"}, std::nullopt},
        {false, st::Started{}, std::nullopt},
        {true, st::Done{}, std::nullopt},
        {true, st::Failed{"r"}, outcome::Failed{"r"}},
        {true, st::Log{"t"}, outcome::Failed{"t"}},
    };
    for (const Case& c : cases) {
        // The wait is set anew and the outcome cleared for each case, so no result carries over
        // from the one before.
        run_->awaited = Awaited{"a", 1, c.wants_shot};
        run_->outcome.reset();
        session_inbox(*run_, hub::Report{"a", 1, c.state});
        EXPECT_EQ(run_->outcome, c.want) << c.state.index() << c.wants_shot;
        // A report for another request leaves the wait alone.
        run_->outcome.reset();
        // The first report differs only in its id and the second only in its client, so both have
        // to match for an answer to count.
        session_inbox(*run_, hub::Report{"a", 2, c.state});
        session_inbox(*run_, hub::Report{"b", 1, c.state});
        EXPECT_FALSE(run_->outcome);
    }
}

TEST_F(Session, AZeroWaitOnAnEndedConnectionReturnsAtOnce) {
    const auto r = await_request(*run_, "a", 1, false, Clock::duration::zero());
    // The connection to "nowhere" has ended (or has not yet): either way no answer came.
    EXPECT_TRUE(std::holds_alternative<WaitEnd>(r));
    // The wait must be cleared even when it ends without an answer, or a later report could still
    // match it.
    EXPECT_FALSE(run_->awaited);
}

TEST(RunNames, SlugsStampsAndFirstIds) {
    EXPECT_EQ(file_slug("My Test.final"), "My_Test_final");
    // Each letter takes two bytes in UTF-8 but gives one underscore, so the slug goes by
    // characters, not bytes.
    EXPECT_EQ(file_slug("ßé"), "__");
    // A leading dot does not start an extension, so the whole name is kept and only its dot
    // replaced.
    EXPECT_EQ(run_slug(".luau"), "_luau");
    EXPECT_EQ(run_slug("smoke.luau"), "smoke");
    EXPECT_EQ(run_slug("a.b.luau"), "a_b");
    EXPECT_EQ(run_slug("noext"), "noext");
    EXPECT_EQ(run_slug(""), "script");
    // Two dots would otherwise become two underscores, but they get the same fallback as an empty
    // name.
    EXPECT_EQ(run_slug(".."), "script");
    // Numbers are padded to four digits, as in 0001, but a fifth digit is not cut off.
    EXPECT_EQ(shot_file_name(10000, "p 1", "tick"), "10000-p_1-tick.png");
    using std::chrono::system_clock;
    // A time before 1970 is held at the epoch.
    EXPECT_EQ(run_stamp(system_clock::time_point{} - std::chrono::hours(1)), "19700101-000000");
    // The stamp is in UTC: 1798317435 is 20813 days, which reach 26 December 2026, and 74235
    // seconds, which are 20:37:15.
    EXPECT_EQ(run_stamp(system_clock::time_point{std::chrono::seconds(1798317435)}),
              "20261226-203715");
    // Time zero would give id 0, so the first id is raised to 1.
    EXPECT_EQ(first_request_id(system_clock::time_point{}), 1u);
    // The milliseconds are shifted left by 20 bits, so 3 ms gives 3145728, and starts one
    // millisecond apart lie 1048576 ids apart.
    EXPECT_EQ(first_request_id(system_clock::time_point{std::chrono::milliseconds(3)}), 3u << 20);
}

}  // namespace
}  // namespace tovlen_test
