#include "lib/sys/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace sys {

namespace {

std::optional<ChildExit> exit_of(int status) {
    if (WIFEXITED(status)) return ChildExit{WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return ChildExit{std::nullopt};
    return std::nullopt;
}

// Closes every descriptor from `first` up.
void close_from(int first) {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, first, ~0U, 0) == 0) return;
#endif
    const long last = ::sysconf(_SC_OPEN_MAX);
    for (long fd = first; fd < (last > 0 ? last : 1024); ++fd) ::close(static_cast<int>(fd));
}

// In the child: reports `err` to the parent through `report` and ends.
[[noreturn]] void child_fail(int report, int err) {
    ssize_t written;
    do {
        written = ::write(report, &err, sizeof err);
    } while (written < 0 && errno == EINTR);
    ::_exit(127);
}

// A close-on-exec pipe whose two ends lie above the standard streams, so that moving them
// onto 0, 1 and 2 in the child never overwrites one another.
bool make_pipe(int fds[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] > 2) continue;
        const int moved = ::fcntl(fds[i], F_DUPFD_CLOEXEC, 3);
        if (moved < 0) return false;
        ::close(fds[i]);
        fds[i] = moved;
    }
    return true;
}

}  // namespace

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      reaped_(std::exchange(other.reaped_, false)),
      exit_(std::move(other.exit_)),
      tree_(std::exchange(other.tree_, {})) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        kill_group();
        pid_ = std::exchange(other.pid_, 0);
        reaped_ = std::exchange(other.reaped_, false);
        exit_ = std::move(other.exit_);
        tree_ = std::exchange(other.tree_, {});
    }
    return *this;
}

Child::~Child() { kill_group(); }

std::optional<ChildExit> Child::try_wait() {
    if (pid_ == 0) return std::nullopt;
    if (reaped_) return exit_;
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid_, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == pid_) {
        exit_ = exit_of(status);
        if (!exit_) return std::nullopt;
        reaped_ = true;
        return exit_;
    }
    if (got < 0) {
        // Someone else reaped it; how it ended is unknown.
        reaped_ = true;
        exit_ = ChildExit{std::nullopt};
        return exit_;
    }
    return std::nullopt;
}

void Child::note_tree() {
    if (pid_ == 0 || reaped_) return;
    for (const ProcessStamp& stamp : process_descendants(pid_)) {
        if (tree_.size() >= max_noted_descendants) return;
        if (std::find(tree_.begin(), tree_.end(), stamp) == tree_.end()) tree_.push_back(stamp);
    }
}

void Child::kill_group() {
    if (pid_ == 0) return;
    // Stopped processes cannot fork, so stopping and looking again until no new process
    // appears leaves none outside the list. The group outlives its leader while a grandchild
    // is in it, so the group's signal also reaches grandchildren after the child has exited.
    constexpr int max_rounds = 8;
    for (int round = 0; round < max_rounds; ++round) {
        const std::size_t known = tree_.size();
        ::kill(-pid_, SIGSTOP);
        if (!reaped_) ::kill(pid_, SIGSTOP);
        note_tree();
        for (const ProcessStamp& stamp : tree_) signal_if_same(stamp, SIGSTOP);
        if (round > 0 && tree_.size() == known) break;
    }
    ::kill(-pid_, SIGKILL);
    for (const ProcessStamp& stamp : tree_) signal_if_same(stamp, SIGKILL);
    tree_.clear();
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        if (!try_wait()) {
            const pid_t pid = pid_;
            std::thread([pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        }
    }
    pid_ = 0;
    reaped_ = false;
    exit_.reset();
}

std::optional<std::filesystem::path> find_program(const std::string& program,
                                                  std::string_view path_list) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) return std::filesystem::path(program);
    std::size_t start = 0;
    while (start <= path_list.size()) {
        std::size_t end = path_list.find(':', start);
        if (end == std::string_view::npos) end = path_list.size();
        std::string_view folder = path_list.substr(start, end - start);
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : std::string(folder)) / program;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

base::Result<std::pair<Child, ChildPipes>> spawn_child(const ChildSpec& spec) {
    std::string_view path_list;
    for (const std::string& pair : spec.environment) {
        if (pair.starts_with("PATH=")) path_list = std::string_view(pair).substr(5);
    }
    const auto program = find_program(spec.program, path_list);
    if (!program) return std::unexpected(base::Error(std::strerror(ENOENT)));

    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are made.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(spec.program.c_str()));
    for (const std::string& arg : spec.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& pair : spec.environment)
        envp.push_back(const_cast<char*>(pair.c_str()));
    envp.push_back(nullptr);
    const std::string path = program->string();
    const std::string folder = spec.folder.string();

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, report[2] = {-1, -1};
    auto close_all = [&] {
        for (int* pair : {in, out, err, report}) {
            close_fd(pair[0]);
            close_fd(pair[1]);
        }
    };
    if (!make_pipe(in) || !make_pipe(out) || !make_pipe(err) || !make_pipe(report)) {
        const int e = errno;
        close_all();
        return std::unexpected(base::Error(std::strerror(e)));
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        close_all();
        return std::unexpected(base::Error(std::strerror(e)));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
        // Orphans below the child stay below it (the setting lasts through exec).
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        // The streams go to 0, 1 and 2 first (every pipe end is above 2), then the report
        // pipe to 3 (closed at exec); everything above 3 is closed.
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) {
            child_fail(report[1], errno);
        }
        if (report[1] != 3 && ::dup2(report[1], 3) < 0) child_fail(report[1], errno);
        const int fd3 = 3;
        ::fcntl(fd3, F_SETFD, FD_CLOEXEC);
        close_from(4);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) child_fail(fd3, errno);
        ::execve(path.c_str(), argv.data(), envp.data());
        child_fail(fd3, errno);
    }
    Child child(pid);
    // Also set from this side, so that the group exists before any kill.
    ::setpgid(pid, pid);
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    close_fd(report[1]);
    int child_errno = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close_fd(report[0]);
    if (got > 0) {
        close_all();
        child.kill_group();
        return std::unexpected(base::Error(std::strerror(child_errno)));
    }
    ChildPipes pipes{in[1], out[0], err[0]};
    return std::pair{std::move(child), pipes};
}

}  // namespace sys
