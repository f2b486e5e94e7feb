// `dev --headless` and `test` start the real game server: its address, the watching line, the
// warnings, Ctrl+C ending it with status 0, and folders that fail before any server starts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::run_cli;
using e2e::TempDir;

// A running tovlen-cli whose output is read while it runs.
class Running {
  public:
    explicit Running(const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            std::vector<std::string> all = {e2e::cli_path().string()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_fd_ = out[0];
        err_fd_ = err[0];
    }
    ~Running() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_fd_);
        ::close(err_fd_);
    }

    // Reads until standard output holds `text` or the time is up.
    bool wait_for_out(const std::string& text, std::chrono::seconds limit = 60s) {
        return wait_for(out, text, limit);
    }
    // Reads until standard error holds `text` or the time is up.
    bool wait_for_err(const std::string& text, std::chrono::seconds limit = 60s) {
        return wait_for(err, text, limit);
    }

    std::string out;
    std::string err;

  private:
    bool wait_for(const std::string& stream, const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (stream.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !read_some(100)) {
                if (std::chrono::steady_clock::now() > end) return false;
            }
        }
        return true;
    }

  public:
    // Sends `signal` and waits for the end; the exit status or 128 + signal.
    int stop(int signal, std::chrono::seconds limit = 60s) {
        ::kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            read_some(50);
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                while (read_some(0)) {
                }
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            if (std::chrono::steady_clock::now() > end) return -1;
        }
    }

  private:
    bool read_some(int timeout_ms) {
        pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
        if (::poll(fds, 2, timeout_ms) <= 0) return false;
        bool got = false;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? out : err).append(buffer, n);
                got = true;
            }
        }
        return got;
    }

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    int status_ = -1;
};

fs::path starter(const TempDir& home, const std::string& name) {
    const fs::path dir = home.path() / name;
    const auto made = run_cli({"init", dir.string(), "--starter", name});
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

TEST(CliDev, HeadlessServesPrintsItsLinesAndStopsOnCtrlC) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    // A key hint in a text is lint advice: a warning printed before the server starts.
    std::ofstream(dir / "client" / "hint.luau") << "local hint = \"Press R to restart\"\n";
    Running dev({"dev", "--headless", dir.string()});
    ASSERT_TRUE(dev.wait_for_out("Press Ctrl+C to stop.\n")) << dev.out << dev.err;
    std::smatch match;
    ASSERT_TRUE(
        std::regex_search(dev.out, match, std::regex(R"(^Game server: ws://127\.0\.0\.1:(\d+)\n)")))
        << dev.out;
    EXPECT_NE(dev.out.find("Watching " + dir.string() + ". Press Ctrl+C to stop.\n"),
              std::string::npos);
    EXPECT_TRUE(dev.err.starts_with("warning: client/hint.luau: ")) << dev.err;
    // The starter's server script logs once it runs.
    EXPECT_TRUE(dev.wait_for_err("main: Hello from the server!\n")) << dev.err;
    // The server listens where it says.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"),
                    static_cast<std::uint16_t>(std::stoi(match[1]))},
                   ec);
    EXPECT_FALSE(ec) << ec.message();
    socket.close();
    // The editor files are refreshed before watching starts.
    EXPECT_TRUE(fs::exists(dir / "types" / "globals.d.luau"));
    EXPECT_EQ(dev.stop(SIGINT), 0) << dev.err;
    EXPECT_TRUE(dev.err.ends_with("stopping\n")) << dev.err;
}

TEST(CliDev, BadFoldersFailBeforeAnyServer) {
    TempDir home;
    const fs::path empty = home.path() / "empty";
    fs::create_directories(empty);
    const auto missing = run_cli({"dev", "--headless", empty.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.starts_with("error: tovlen.toml: ")) << missing.err;

    const fs::path dir = starter(home, "blank");
    std::ofstream(dir / "tovlen.toml", std::ios::app) << "\ntick_hz = \"fast\"\n";
    const auto broken = run_cli({"dev", "--headless", dir.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("tovlen.toml"), std::string::npos) << broken.err;

    const auto preview = run_cli({"dev", dir.string()});
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(preview.err, "error: the browser preview is not available yet; run dev --headless\n");
}

TEST(CliTest, StartsItsServerBeforeRunningTests) {
    TempDir home;
    const fs::path dir = starter(home, "blank");
    fs::create_directories(dir / "tests");
    std::ofstream(dir / "tests" / "a.luau") << "-- a test\n";
    const auto run = run_cli({"test", dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("Check passed.\n"), std::string::npos) << run.out;
    // Past the server start: the test runner is what is missing, not the server.
    // The server thread may still print its first lines while the command ends.
    EXPECT_NE(run.err.find("error: running Luau tests is not available yet\n"), std::string::npos)
        << run.err;
}

}  // namespace
