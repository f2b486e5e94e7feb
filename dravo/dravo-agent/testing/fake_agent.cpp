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
//   stream N US TEXT  prints TEXT and a line feed N times, US microseconds apart
//   close-out     closes standard output
//   child FILE    starts a grandchild that sleeps for a minute and writes its id to FILE
//   detached FILE starts a process that leaves the group and loses its parent (a new session,
//                 forked again by a child that exits, its streams on /dev/null), sleeps for a
//                 minute and writes its id to FILE
//   await FILE    waits until FILE exists
//   mcp TOOL ARGS calls the tool with the JSON arguments through the run's MCP endpoint (from
//                 TOVLEN_MCP_URL or the --mcp-config file) and prints the call and its result as
//                 assistant lines
//   exit CODE     ends with CODE (the script's end is exit 0)

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/mcp_client.h"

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

// The endpoint address a run gave: the environment's, else the MCP configuration file's.
std::string endpoint(const std::vector<std::string>& args) {
    if (const char* url = std::getenv("TOVLEN_MCP_URL")) return url;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--mcp-config") continue;
        std::ifstream in(args[i + 1]);
        const auto config = nlohmann::json::parse(in, nullptr, false);
        if (config.is_object()) return config["mcpServers"]["tovlen"]["url"].get<std::string>();
    }
    return {};
}

void assistant(const nlohmann::json& block) {
    const nlohmann::json line{{"type", "assistant"}, {"message", {{"content", {block}}}}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

void call_tool(const std::vector<std::string>& args, const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const std::string tool = rest.substr(0, space);
    const auto arguments = space == std::string::npos
                               ? nlohmann::json::object()
                               : nlohmann::json::parse(rest.substr(space + 1), nullptr, false);
    const std::string url = endpoint(args);
    // "http://127.0.0.1:{port}{path}"
    const std::size_t host = url.find("://");
    const std::size_t colon = url.find(':', host + 3);
    const std::size_t slash = url.find('/', colon);
    const auto port =
        static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1, slash - colon - 1)));
    e2e::McpClient client(port, url.substr(slash));
    client.initialize();
    assistant({{"type", "tool_use"}, {"name", "mcp__tovlen__" + tool}, {"input", arguments}});
    const auto called = client.call(tool, arguments);
    assistant({{"type", "text"}, {"text", called.text}});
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
        } else if (command == "stream") {
            std::istringstream words(rest);
            long count = 0, gap = 0;
            words >> count >> gap;
            std::string text;
            std::getline(words >> std::ws, text);
            for (long i = 0; i < count; ++i) {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::microseconds(gap));
            }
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
        } else if (command == "detached") {
            const pid_t middle = ::fork();
            if (middle == 0) {
                ::setsid();
                const pid_t detached = ::fork();
                if (detached == 0) {
                    // As a daemon does: its streams no longer reach the program's pipes.
                    const int null = ::open("/dev/null", O_RDWR);
                    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
                    write_file(rest + ".tmp", std::to_string(::getpid()));
                    fs::rename(rest + ".tmp", rest);
                    ::sleep(60);
                }
                ::_exit(0);
            }
            while (!fs::exists(rest)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (command == "await") {
            while (!fs::exists(rest)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (command == "mcp") {
            call_tool(args, rest);
        } else if (command == "exit") {
            std::fflush(stdout);
            return std::stoi(rest);
        }
    }
    return 0;
}
