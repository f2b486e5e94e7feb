// fuzz_replay <target> [<seed folder or file>...]
// fuzz_replay --write-random <folder>
// The test build's stand-in for libFuzzer: it runs one fuzz target's entry point (the target
// named without "fuzz_") once on the empty input, once on every file of the folders (or the
// files) named after it, in name order, and then once on each of a few pseudo-random inputs of
// 64 B, 1 KiB, 4 KiB and 64 KiB, the same bytes every run (made here from fixed seeds), so a
// target that fails on arbitrary bytes fails here and not only under the fuzzer. A fault in the
// target stops it as it would stop the fuzzer (the sanitizers' report, an abort); an unknown
// target or a folder that is not there fails the run. `--write-random` writes those inputs
// into the folder as files (random-<size>), to run one under the fuzzer or keep it as a seed.

#include <algorithm>
#include <array>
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

/// The sizes of the pseudo-random inputs, each made from its own fixed seed.
constexpr std::array<std::size_t, 4> random_sizes{64, 1024, 4096, 65536};

/// The pseudo-random input of `size` bytes: splitmix64 from a seed of the size, so the bytes
/// are the same on every run and every machine.
std::string random_input(std::size_t size) {
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t b = 0; b < 8 && i + b < size; ++b) {
            bytes[i + b] = static_cast<char>((z >> (8 * b)) & 0xFF);
        }
    }
    return bytes;
}

int write_random(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    for (std::size_t size : random_sizes) {
        const fs::path path = folder / ("random-" + std::to_string(size));
        std::ofstream file(path, std::ios::binary);
        const std::string bytes = random_input(size);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "fuzz replay: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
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
    if (argc == 3 && std::string_view(argv[1]) == "--write-random") return write_random(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: fuzz_replay <target> [<seed folder or file>...]\n"
                     "       fuzz_replay --write-random <folder>\n");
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
    for (std::size_t size : random_sizes) {
        std::printf("fuzz replay: %zu pseudo-random bytes (fuzz_replay --write-random)\n", size);
        std::fflush(stdout);
        run_one(*target, random_input(size));
    }
    std::printf("fuzz replay: %s ran the empty input, %zu seed inputs and %zu pseudo-random "
                "inputs\n",
                target->name, inputs.size(), random_sizes.size());
    return 0;
}
