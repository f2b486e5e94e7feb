#pragma once
// Runs a program with arguments, standard input text and environment additions, and collects
// its exit status, standard output and standard error. For end-to-end tests.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int status = -1;  ///< exit status, or 128 + signal number when killed by a signal
    std::string out;
    std::string err;
};

struct RunOptions {
    std::filesystem::path cwd;               ///< empty: the current folder
    std::map<std::string, std::string> env;  ///< added to (or replacing in) the environment
    std::string stdin_text;
    std::chrono::seconds timeout{60};  ///< the process is killed after this long
};

/// Runs `program` with `args` and waits for it to end.
RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

/// The built tovlen-cli.
std::filesystem::path cli_path();

/// The built tovlen-cli in `folder` (created), without its web folder beside it: a hard link
/// where the file system allows one, else a copy.
std::filesystem::path cli_in(const std::filesystem::path& folder);

/// Runs tovlen-cli with `args`.
RunResult run_cli(const std::vector<std::string>& args, const RunOptions& options = {});

/// A fresh temporary folder, removed when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace e2e
