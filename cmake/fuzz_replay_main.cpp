// fuzz_replay <target> [<seed folder or file>...]
// The test build's stand-in for libFuzzer: it runs one fuzz target's entry point (the target
// named without "fuzz_") once on the empty input and once on every file of the folders (or the
// files) named after it, in name order. A fault in the target stops it as it would stop the
// fuzzer (the sanitizers' report, an abort); an unknown target or a folder that is not there
// fails the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cmake/fuzz_replay_targets.h"

namespace {

namespace fs = std::filesystem;
using tovlen::fuzz::ReplayTarget;

/// The inputs a command-line argument names: the file itself, or every regular file of the
/// folder, sorted. False when it names neither.
bool add_inputs(const fs::path& arg, std::vector<fs::path>& inputs) {
    std::error_code error;
    if (fs::is_regular_file(arg, error)) {
        inputs.push_back(arg);
        return true;
    }
    if (!fs::is_directory(arg, error)) return false;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(arg, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    if (error) return false;
    std::ranges::sort(files);
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

void run_one(const ReplayTarget& target, const std::string& bytes) {
    // A pointer that is never null, as the fuzzer's own is, also for the empty input.
    static const std::uint8_t empty = 0;
    const auto* data =
        bytes.empty() ? &empty : reinterpret_cast<const std::uint8_t*>(bytes.data());
    target.run(data, bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_replay <target> [<seed folder or file>...]\n");
        return 2;
    }
    const auto& targets = tovlen::fuzz::replay_targets();
    const auto target = std::ranges::find_if(
        targets, [&](const ReplayTarget& t) { return std::string_view(t.name) == argv[1]; });
    if (target == targets.end()) {
        std::fprintf(stderr, "fuzz replay: no fuzz target is named %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        if (!add_inputs(argv[i], inputs)) {
            std::fprintf(stderr, "fuzz replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    if (target->initialize) target->initialize(&argc, &argv);
    run_one(*target, {});
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "fuzz replay: cannot read %s\n", input.c_str());
            return 2;
        }
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        std::printf("fuzz replay: %s\n", input.c_str());
        std::fflush(stdout);
        run_one(*target, bytes);
    }
    std::printf("fuzz replay: %s ran the empty input and %zu seed inputs\n", target->name,
                inputs.size());
    return 0;
}
