/*
 * Runs real programs through spawn_child() and checks their output, exit codes, start errors, open
 * descriptors and deaths, along with the walk over the processes below a shell. Most tests go
 * through start(), which puts the child and its pipe ends in a Started, so that the pipes close on
 * every way out of a test. Output is drained with read_all() before wait_exit() asks for the code,
 * since a child stuck on a full pipe would not end. The waiting helpers poll a bounded number of
 * times, so a child that does not die gives a failure and not an endless wait there.
 */
#include "lib/sys/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace sys {
namespace {

using namespace std::chrono_literals;

std::string path_pair() {
    return std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
}

// End of file comes only once every copy of the write end is closed, so this waits for the child
// and for any process that inherited its output.
std::string read_all(int& fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    close_fd(fd);
    return out;
}

// Polls 500 times with 10 ms between, about 5 s. Running out records a failure without leaving the
// test, and the default ChildExit goes back to the caller.
ChildExit wait_exit(Child& child) {
    for (int i = 0; i < 500; ++i) {
        if (auto done = child.try_wait()) return *done;
        std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the child did not end";
    return {};
}

// Signal 0 delivers nothing and only asks whether the id exists. A zombie still exists, so ESRCH
// means the process has ended and has also been reaped.
bool gone(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A started child with all its pipes closed when the test ends, even when it fails.
struct Started {
    Child child;
    ChildPipes pipes;
    ~Started() {
        close_fd(pipes.input);
        close_fd(pipes.output);
        close_fd(pipes.error);
    }
};

Started start(ChildSpec spec) {
    auto started = spawn_child(spec);
    EXPECT_TRUE(started) << (started ? "" : started.error().to_string());
    if (!started) return {};
    // Returning a prvalue builds the object directly in the caller's variable; no temporary runs
    // ~Started() and closes the pipes early.
    return Started{std::move(started->first), started->second};
}

TEST(ChildProcess, PipesFolderAndWholeEnvironment) {
    Started cat = start({"cat", {}, {path_pair()}, {}});
    ASSERT_GT(cat.child.pid(), 0);
    ASSERT_EQ(::write(cat.pipes.input, "hello\n", 6), 6);
    // cat reads until end of file; with this end left open it would keep waiting, and read_all()
    // below would never return.
    close_fd(cat.pipes.input);
    EXPECT_EQ(read_all(cat.pipes.output), "hello\n");
    EXPECT_EQ(wait_exit(cat.child).code, 0);

    Started env = start({"env", {}, {path_pair(), "ONLY=this"}, "/"});
    const std::string listed = read_all(env.pipes.output);
    // The comparison covers the whole listing, so one variable leaking in from the test's own
    // environment would fail it.
    EXPECT_EQ(listed, path_pair() + "\nONLY=this\n");
    EXPECT_EQ(wait_exit(env.child).code, 0);

    Started pwd = start({"/bin/pwd", {}, {}, "/tmp"});
    EXPECT_EQ(read_all(pwd.pipes.output), "/tmp\n");

    Started fail = start({"sh", {"-c", "echo oops >&2; exit 3"}, {path_pair()}, {}});
    EXPECT_EQ(read_all(fail.pipes.error), "oops\n");
    EXPECT_EQ(wait_exit(fail.child).code, 3);
}

TEST(ChildProcess, StartFailuresGiveTheSystemText) {
    auto missing = spawn_child({"no-such-program-here", {}, {path_pair()}, {}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "No such file or directory");
    const std::filesystem::path plain =
        std::filesystem::temp_directory_path() / ("tovlen-plain-" + std::to_string(::getpid()));
    { std::ofstream(plain) << "text\n"; }
    // With no execute bit at all Linux refuses to run the file even for root, so the result does
    // not depend on who runs the tests.
    std::filesystem::permissions(
        plain, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto not_exec = spawn_child({plain.string(), {}, {}, {}});
    // Removed before the assertion, because a failing ASSERT leaves the test at once and the file
    // would stay behind.
    std::filesystem::remove(plain);
    ASSERT_FALSE(not_exec);
    EXPECT_EQ(not_exec.error().to_string(), "Permission denied");
    // The program exists here, so the error can only come from the working folder.
    auto folder = spawn_child({"/bin/true", {}, {}, "/no/such/folder"});
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().to_string(), "No such file or directory");
}

TEST(ChildProcess, KeepsOnlyItsPipes) {
    // A descriptor of ours without close-on-exec must not reach the child.
    const int stray = ::dup(0);
    Started ls = start({"ls", {"/proc/self/fd"}, {path_pair()}, {}});
    ::close(stray);
    std::istringstream lines(read_all(ls.pipes.output));
    std::vector<std::string> fds;
    for (std::string line; std::getline(lines, line);) fds.push_back(line);
    // 0, 1, 2 and the folder ls itself opened to list.
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(ChildProcess, KillingEndsTheGroupGrandchildrenToo) {
    Started sh = start({"sh", {"-c", "sleep 100 & echo $!; wait"}, {path_pair()}, {}});
    ASSERT_GT(sh.child.pid(), 0);
    // Read byte by byte up to the line end: the sleeping process keeps the output open, so reading
    // to end of file would block for its 100 seconds.
    std::string line;
    char c;
    while (::read(sh.pipes.output, &c, 1) == 1 && c != '\n') line += c;
    // Copied now because kill_group() sets the child's pid() to 0, and the id is needed
    // afterwards.
    const pid_t leader = sh.child.pid();
    const pid_t grandchild = static_cast<pid_t>(std::stol(line));
    EXPECT_EQ(::getpgid(grandchild), leader);
    const auto before = std::chrono::steady_clock::now();
    sh.child.kill_group();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);  // never waits
    EXPECT_EQ(sh.child.pid(), 0);
    EXPECT_TRUE(gone(grandchild));
    EXPECT_TRUE(gone(leader));  // reaped, not left a zombie
    sh.child.kill_group();      // again: nothing
}

// The processes below a shell that starts and ends a child at a time, looked at over and over:
// a process that ends between the open of its /proc file and the read gives no stamp, never an
// error out of the walk.
TEST(ProcessTree, ProcessesEndingWhileTheyAreReadAreLeftOut) {
    Started sh = start({"sh", {"-c", "while :; do /bin/true; done"}, {path_pair()}, {}});
    ASSERT_GT(sh.child.pid(), 0);
    const auto until = std::chrono::steady_clock::now() + 1500ms;
    // Guards against an empty success: if every walk found nothing, the checks in the loop would
    // have tested nothing.
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < until) {
        std::vector<ProcessStamp> below;
        ASSERT_NO_THROW(below = process_descendants(sh.child.pid()));
        seen += below.size();
        for (const ProcessStamp& stamp : below) {
            ASSERT_NO_THROW((void)process_stamp(stamp.pid));
        }
    }
    EXPECT_GT(seen, 0u);
    sh.child.kill_group();
}

TEST(ChildProcess, DiesWithTheThreadThatStartedIt) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    // The fork gives a starter that can be killed while the test lives on. It reports the id of
    // its child and then stays alive in pause(); SIGKILL later gives it no chance to run
    // destructors, so no cleanup code of its own can be what ends the sleeper.
    if (helper == 0) {
        auto started = spawn_child({"sleep", {"100"}, {path_pair()}, {}});
        const pid_t pid = started ? started->first.pid() : 0;
        (void)!::write(report[1], &pid, sizeof pid);
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    pid_t sleeper = 0;
    ASSERT_EQ(::read(report[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    ::close(report[0]);
    ASSERT_GT(sleeper, 0);
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    EXPECT_TRUE(gone(sleeper));
    // When the expectation above failed, the sleeper is ended here so that it does not outlive the
    // test.
    if (!gone(sleeper)) ::kill(sleeper, SIGKILL);
}

TEST(ChildProcess, FindsProgramsOnThePathList) {
    EXPECT_EQ(find_program("sh", "/nonexistent:/bin"), std::filesystem::path("/bin/sh"));
    // A name with a slash comes back as given, without a search of the list.
    EXPECT_EQ(find_program("./x", ""), std::filesystem::path("./x"));
    EXPECT_FALSE(find_program("sh", "/nonexistent"));
    EXPECT_FALSE(find_program("", "/bin"));
}

}  // namespace
}  // namespace sys
