/*
 * Runs a program as a child process with its three standard streams on pipes and turns its end
 * into one status number. The argument and environment arrays are built before the fork; a poll
 * loop then feeds standard input and collects both outputs until both reach their end or the
 * deadline passes, after which the child is reaped. The command line helpers supply the program
 * path for that one routine, and the temporary folder class ties a folder on disk to an object's
 * lifetime.
 */
#include "tests/e2e/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

RunResult run_program(const fs::path& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec keeps these descriptors out of the started program; the dup2 copies at 0, 1
    // and 2 do not inherit the flag. Otherwise the child would hold a write end of its own
    // standard input and never see it end.
    if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : options.env) env[k] = v;
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
    // These pointers lead into env_strings, which must not change until execve has used them. The
    // closing null ends the array.
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_strings;
    argv_strings.push_back(program.string());
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child leads its own process group, so a timeout can kill its descendants too. It exits
    // with 126 if the folder cannot be entered and 127 if the program cannot be started.
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        ::setpgid(0, 0);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    RunResult result;
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    // With no text the pipe is closed at once, so a child that reads standard input gets end of
    // file rather than waiting.
    if (options.stdin_text.empty()) {
        ::close(in_fd);
        in_fd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        // Rebuilt on each round with open pipes only, so a slot's index does not tell which stream
        // it is; the descriptors are compared instead.
        pollfd fds[3];
        int n = 0;
        if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The negative pid addresses the whole group. A child ended by SIGKILL (9) is reported as
        // 137.
        if (left.count() <= 0) {
            ::kill(-pid, SIGKILL);
            break;
        }
        if (::poll(fds, n, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_fd) {
                const ssize_t w = ::write(in_fd, options.stdin_text.data() + written,
                                          options.stdin_text.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // After a partial write the pipe stays open and the next round goes on from
                // written.
                if (w < 0 || written == options.stdin_text.size()) {
                    ::close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            std::string& sink = fds[i].fd == out_pipe[0] ? result.out : result.err;
            if (r > 0)
                sink.append(buffer, static_cast<std::size_t>(r));
            else if (fds[i].fd == out_pipe[0])
                out_open = false;
            else
                err_open = false;
        }
    }
    if (in_fd >= 0) ::close(in_fd);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

fs::path cli_path() { return TOVLEN_CLI_PATH; }

RunResult run_cli(const std::vector<std::string>& args, const RunOptions& options) {
    return run_program(cli_path(), args, options);
}

fs::path cli_in(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path linked = folder / "tovlen-cli";
    std::error_code ec;
    // The error code turns a failed link, such as one across file systems, into a copy. A file
    // already at that path makes both fail, and the copy then throws.
    fs::create_hard_link(cli_path(), linked, ec);
    if (ec) fs::copy_file(cli_path(), linked);
    return linked;
}

TempDir::TempDir() {
    // mkdtemp replaces the X characters in place, so afterwards the pattern is the folder's real
    // path.
    std::string pattern = (fs::temp_directory_path() / "tovlen-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace e2e
