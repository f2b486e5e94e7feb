// layout-check <project root> <layout facts file>
// Checks the README's Layout against the build: prints each disagreement on a line of its own
// and exits with 1 when there is any, with 2 when a file cannot be read or understood.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lib/sys/files.h"
#include "tools/layout-check/check.h"

namespace {

/// Folders under a library's folder that hold no code of it.
bool skipped(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    return name == "tests" || name == "fuzz";
}

/// The headers in the libraries' folders and every folder below them (tests and fuzz
/// targets left out), by path.
std::vector<std::string> headers_under(const std::filesystem::path& root,
                                       const std::vector<layout::Library>& libraries) {
    std::vector<std::string> headers;
    for (const layout::Library& library : libraries) {
        for (const std::string& folder : library.folders) {
            std::error_code error;
            std::filesystem::recursive_directory_iterator walk(root / folder, error), end;
            for (; !error && walk != end; walk.increment(error)) {
                if (walk->is_directory(error) && skipped(walk->path())) {
                    walk.disable_recursion_pending();
                } else if (walk->is_regular_file(error) && walk->path().extension() == ".h") {
                    headers.push_back(
                        std::filesystem::relative(walk->path(), root).generic_string());
                }
            }
        }
    }
    std::ranges::sort(headers);
    const auto [first, last] = std::ranges::unique(headers);
    headers.erase(first, last);
    return headers;
}

int run(const std::filesystem::path& root, const std::filesystem::path& facts_path) {
    const auto facts_text = sys::read_file(facts_path);
    if (!facts_text) {
        fmt::print(stderr, "layout-check: {}: {}\n", facts_path.string(),
                   facts_text.error().to_string());
        return 2;
    }
    auto libraries = layout::read_facts(*facts_text);
    if (!libraries) {
        fmt::print(stderr, "layout-check: {}: {}\n", facts_path.string(),
                   libraries.error().to_string());
        return 2;
    }
    layout::assign_headers(*libraries, headers_under(root, *libraries));
    std::map<std::string, std::string> texts;
    for (const layout::Library& library : *libraries) {
        for (const std::string& file : library.files) {
            auto text = sys::read_file(root / file);
            if (!text) {
                fmt::print(stderr, "layout-check: {}: {}\n", file, text.error().to_string());
                return 2;
            }
            texts.emplace(file, std::move(*text));
        }
    }
    const auto readme = sys::read_file(root / "README.md");
    if (!readme) {
        fmt::print(stderr, "layout-check: README.md: {}\n", readme.error().to_string());
        return 2;
    }
    const auto lines = layout::read_layout(*readme);
    if (!lines) {
        fmt::print(stderr, "layout-check: README.md: {}\n", lines.error().to_string());
        return 2;
    }
    const std::vector<std::string> problems =
        layout::check_layout(*libraries, layout::find_uses(*libraries, texts), *lines);
    for (const std::string& problem : problems) fmt::print("{}\n", problem);
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: layout-check <project root> <layout facts file>\n");
        return 2;
    }
    return run(argv[1], argv[2]);
}
