/*
 * Starts a program with its standard output and error on pipes and reads them only while a caller
 * waits. The waiting methods all go through one polling read that appends to the public strings,
 * so output that comes between calls stays in the pipes until the next wait. status_ is negative
 * until the process has been reaped, which tells both the destructor and later waits whether the
 * pid still belongs to it.
 */
#include "tests/e2e/support/running.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "tests/e2e/support/process.h"

namespace e2e {

Running::Running(const std::vector<std::string>& args, const std::filesystem::path& program) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> all = {program.empty() ? cli_path().string() : program.string()};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // With the write ends closed in this process, the pipes can reach their end once the child
    // side has closed its own.
    out_fd_ = out[0];
    err_fd_ = err[0];
}

Running::~Running() {
    // A reaped pid may be given to another process, so it is signalled here only while no status
    // is known. The waitpid leaves no zombie behind.
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_fd_);
    ::close(err_fd_);
}

bool Running::wait_for_out(const std::string& text, std::chrono::seconds limit) {
    return wait_for(out, text, limit);
}

bool Running::wait_for_err(const std::string& text, std::chrono::seconds limit) {
    return wait_for(err, text, limit);
}

bool Running::wait_for(const std::string& stream, const std::string& text,
                       std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Searches everything read since the start, so text that came before the call counts and a
    // second wait for the same text returns at once.
    while (stream.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Past the limit, what has already come is still read: a limit of 0 takes it in
        // without waiting.
        if (left.count() <= 0) {
            if (!read_some(0)) return false;
            continue;
        }
        read_some(static_cast<int>(std::min<std::int64_t>(left.count(), 100)));
    }
    return true;
}

void Running::signal(int signal) { ::kill(pid_, signal); }

int Running::stop(int signal, std::chrono::seconds limit) {
    ::kill(pid_, signal);
    return wait(limit);
}

int Running::wait(std::chrono::seconds limit) {
    // A process can be reaped only once, so later calls get the kept status.
    if (status_ >= 0) return status_;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Reading while waiting keeps the child from blocking on a full pipe and never ending.
        read_some(50);
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The process may have written just before it ended; this takes in what the pipes
            // still hold before the status is returned.
            while (read_some(0)) {
            }
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        // The process is left running and status_ unset, so the caller can wait again or send
        // another signal.
        if (std::chrono::steady_clock::now() > end) return -1;
    }
}

bool Running::read_some(int timeout_ms) {
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return false;
    bool got = false;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        // A hang-up is read too, as data may remain in the pipe. End of file adds nothing and so
        // returns false, which ends the draining loops.
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            (i == 0 ? out : err).append(buffer, n);
            got = true;
        }
    }
    return got;
}

}  // namespace e2e
