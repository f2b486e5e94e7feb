// luau-run FILE...: runs each file as a chunk named after the file, in a plain state with the
// whole Luau standard library and print. Exit status 0 when every file ran without error,
// otherwise 1 with "error: <message>" on standard error.

#include <cstdio>
#include <filesystem>
#include <string>

#include "lib/luau/runtime/state.h"
#include "lib/sys/files.h"

namespace {

bool run_file(const char* path) {
    auto source = sys::read_file(path);
    if (!source) {
        std::fprintf(stderr, "error: reading %s: %s\n", path, source.error().to_string().c_str());
        return false;
    }
    auto state = luau::State::create();
    if (!state) {
        std::fprintf(stderr, "error: %s\n", state.error().to_string().c_str());
        return false;
    }
    std::string name = std::filesystem::path(path).filename().string();
    auto ran = (*state)->run(*source, name);
    std::fflush(stdout);
    if (!ran) {
        std::fprintf(stderr, "error: %s\n", ran.error().message.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "error: usage: luau-run FILE...\n");
        return 1;
    }
    bool all_ran = true;
    for (int i = 1; i < argc; ++i) all_ran = run_file(argv[i]) && all_ran;
    return all_ran ? 0 : 1;
}
