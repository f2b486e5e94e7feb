#pragma once
// Child processes without a shell: fork and exec with piped standard streams, a current folder
// and a whole environment given by the caller. The child leads a process group of its own, is
// sent SIGKILL when the thread that started it ends (it exits at once when that parent is
// already gone) and keeps no descriptor but its three pipes. Ending a child ends its whole tree
// and reaps it without blocking the caller: a child that has not exited yet is waited for on a
// background thread.
//
// The whole tree: the child adopts its orphaned descendants (it is a child subreaper), so a
// grandchild that leaves the group (a new session) or loses its parent stays below the child
// while the child lives. Ending stops every process of the group and of the tree (found again
// until no new one appears, so none forks away meanwhile), then kills them all. Descendants the
// caller noted earlier (`note_tree`) are ended too when they are still the same processes, which
// reaches those orphaned after the child itself has exited.
//
// The death signal follows the thread that forked, so start children on a thread that lives as
// long as they should; it reaches the child alone.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/error.h"
#include "lib/sys/process_tree.h"

namespace sys {

/// What to start.
struct ChildSpec {
    /// A path, or a bare name looked up in the PATH of `environment`.
    std::string program;
    /// The arguments after the program's own name.
    std::vector<std::string> args;
    /// The child's whole environment, "NAME=value" each.
    std::vector<std::string> environment;
    /// The child's current folder; empty keeps this process's.
    std::filesystem::path folder;
};

/// How a child ended.
struct ChildExit {
    /// The exit code when it exited by itself; none when a signal ended it.
    std::optional<int> code;
};

/// The parent's ends of the child's standard streams (-1 once handed on or closed).
struct ChildPipes {
    int input = -1;
    int output = -1;
    int error = -1;
};

/// One started child process. Dropping it ends the child's group and reaps it.
class Child {
  public:
    Child() = default;
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    /// The child's process id (also its group's id); 0 when there is none.
    pid_t pid() const { return pid_; }
    /// How it ended, once it has; never blocks.
    std::optional<ChildExit> try_wait();
    /// Ends the child's whole group and tree with SIGKILL (see above) and reaps the child
    /// without blocking: when it has not exited yet, a background thread waits for it. Never
    /// fails; idempotent.
    void kill_group();
    /// Remembers the child's descendants as they are now (at most `max_noted_descendants`), so
    /// that ending the child also ends those that outlive it. Never blocks.
    void note_tree();

    /// Descendants remembered at most.
    static constexpr std::size_t max_noted_descendants = 4096;

  private:
    pid_t pid_ = 0;
    bool reaped_ = false;
    std::optional<ChildExit> exit_;
    std::vector<ProcessStamp> tree_;
};

/// The path `program` would be run from: itself when it holds a "/", else the first executable
/// file of that name in the ":"-separated `path_list`; none when nothing is found.
std::optional<std::filesystem::path> find_program(const std::string& program,
                                                  std::string_view path_list);

/// Starts the child. Fails with the system's text when the program can't be found or run or its
/// folder can't be entered.
base::Result<std::pair<Child, ChildPipes>> spawn_child(const ChildSpec& spec);

/// Closes `fd` when it is open and sets it to -1.
void close_fd(int& fd);

}  // namespace sys
