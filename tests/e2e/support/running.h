#pragma once
// A running tovlen-cli whose standard output and error are read while it runs, for tests of
// the long-running commands; stopped by a signal, killed when the object goes.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

class Running {
  public:
    /// Starts `program` (the built tovlen-cli unless given) with `args`.
    explicit Running(const std::vector<std::string>& args,
                     const std::filesystem::path& program = {});
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    /// Reads until standard output holds `text` or the time is up, and then still what has
    /// already come (a limit of 0 takes in that alone, without waiting).
    bool wait_for_out(const std::string& text,
                      std::chrono::seconds limit = std::chrono::seconds(60));
    /// Reads until standard error holds `text`, as `wait_for_out`.
    bool wait_for_err(const std::string& text,
                      std::chrono::seconds limit = std::chrono::seconds(60));
    /// Sends `signal` and returns at once.
    void signal(int signal);
    /// Sends `signal` and waits for the end; the exit status or 128 + signal, -1 past `limit`.
    int stop(int signal, std::chrono::seconds limit = std::chrono::seconds(60));
    /// Waits for the process to end by itself; as `stop`.
    int wait(std::chrono::seconds limit = std::chrono::seconds(60));

    /// Everything read so far.
    std::string out;
    std::string err;

  private:
    bool wait_for(const std::string& stream, const std::string& text, std::chrono::seconds limit);
    bool read_some(int timeout_ms);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    int status_ = -1;
};

}  // namespace e2e
