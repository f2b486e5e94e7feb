#include "lib/sys/process_tree.h"

#include <signal.h>

#include <charconv>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "lib/sys/files.h"

namespace sys {
namespace {

// A stat line or a children list is far shorter.
constexpr std::uint64_t proc_read_limit = 1u << 20;

// A /proc file of a process; empty when it cannot be read, as when the process ends between the
// open and the read (the read then fails with "No such process").
std::string read_proc_file(const std::string& path) {
    auto text = read_file(path, proc_read_limit);
    return text ? std::move(*text) : std::string();
}

// The ids in a text of numbers split by blanks.
std::vector<pid_t> ids_in(const std::string& text) {
    std::vector<pid_t> out;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        while (at < end && (*at == ' ' || *at == '\n')) ++at;
        pid_t id = 0;
        const auto [next, ec] = std::from_chars(at, end, id);
        if (ec != std::errc() || next == at) break;
        out.push_back(id);
        at = next;
    }
    return out;
}

// The children of every thread of `pid` (a child belongs to the thread that forked it).
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> out;
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (std::filesystem::directory_iterator it(tasks, ec), end; !ec && it != end;
         it.increment(ec)) {
        for (const pid_t child : ids_in(read_proc_file((it->path() / "children").string()))) {
            out.push_back(child);
        }
    }
    return out;
}

}  // namespace

std::optional<ProcessStamp> process_stamp(pid_t pid) {
    const std::string stat = read_proc_file("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may hold anything; the fields count from after its last ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::size_t at = close + 2;
    // After the name: state, then fields 4 to 21, then the start time (field 22).
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return std::nullopt;
        ++at;
    }
    std::uint64_t started = 0;
    const auto [next, ec] = std::from_chars(stat.data() + at, stat.data() + stat.size(), started);
    if (ec != std::errc()) return std::nullopt;
    return ProcessStamp{pid, started};
}

std::vector<ProcessStamp> process_descendants(pid_t pid) {
    std::vector<ProcessStamp> out;
    std::set<pid_t> seen{pid};
    std::vector<pid_t> open{pid};
    while (!open.empty()) {
        const pid_t parent = open.back();
        open.pop_back();
        for (const pid_t child : children_of(parent)) {
            if (!seen.insert(child).second) continue;
            if (auto stamp = process_stamp(child)) {
                out.push_back(*stamp);
                open.push_back(child);
            }
        }
    }
    return out;
}

void signal_if_same(const ProcessStamp& stamp, int signal) {
    if (stamp.pid <= 1) return;
    if (process_stamp(stamp.pid) == stamp) ::kill(stamp.pid, signal);
}

}  // namespace sys
