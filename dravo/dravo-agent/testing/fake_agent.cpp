// A stand-in for the outside agent program, for tests. Its first argument is a script file of
// one command per line, played in order; the other arguments are what a run passes on.
//   record DIR    writes DIR/args (one per line), DIR/cwd, DIR/env (one per line), DIR/stdin
//                 (the whole input, read to its end) and DIR/fds (its open descriptors), and
//                 copies the files after --append-system-prompt-file / --system-prompt-file and
//                 --mcp-config to DIR/prompt and DIR/mcp
//   out TEXT      prints TEXT and a line feed on standard output
//   bytes HEX     prints the bytes HEX on standard output
//   err TEXT      prints TEXT and a line feed on standard error
//   sleep MS      sleeps
//   close-out     closes standard output
//   child FILE    starts a grandchild that sleeps for a minute and writes its id to FILE
//   exit CODE     ends with CODE (the script's end is exit 0)

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void record(const fs::path& dir, const std::vector<std::string>& args) {
    fs::create_directories(dir);
    std::string listed;
    for (const std::string& arg : args) listed += arg + "\n";
    write_file(dir / "args", listed);
    write_file(dir / "cwd", fs::current_path().string());
    std::string env;
    for (char** e = environ; *e != nullptr; ++e) env += std::string(*e) + "\n";
    write_file(dir / "env", env);
    std::string fds;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        fds += entry.path().filename().string() + "\n";
    }
    write_file(dir / "fds", fds);
    std::stringstream input;
    input << std::cin.rdbuf();
    write_file(dir / "stdin", input.str());
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        const fs::path from = args[i + 1];
        if (args[i] == "--append-system-prompt-file" || args[i] == "--system-prompt-file") {
            fs::copy_file(from, dir / "prompt", fs::copy_options::overwrite_existing);
        } else if (args[i] == "--mcp-config") {
            fs::copy_file(from, dir / "mcp", fs::copy_options::overwrite_existing);
        }
    }
}

std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "fake agent: no script\n");
        return 2;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "fake agent: cannot read %s\n", argv[1]);
        return 2;
    }
    for (std::string line; std::getline(script, line);) {
        const std::size_t space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "record") {
            record(rest, args);
        } else if (command == "out") {
            std::fwrite(rest.data(), 1, rest.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        } else if (command == "bytes") {
            const std::string bytes = unhex(rest);
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            std::fflush(stdout);
        } else if (command == "err") {
            std::fprintf(stderr, "%s\n", rest.c_str());
            std::fflush(stderr);
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(rest)));
        } else if (command == "close-out") {
            std::fflush(stdout);
            ::close(1);
        } else if (command == "child") {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::sleep(60);
                ::_exit(0);
            }
            write_file(rest, std::to_string(pid));
        } else if (command == "exit") {
            std::fflush(stdout);
            return std::stoi(rest);
        }
    }
    return 0;
}
