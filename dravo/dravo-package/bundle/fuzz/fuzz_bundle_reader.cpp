// Feeds arbitrary bytes to the bundle reader. A package that reads must write back to bytes
// that read as the same package, whose bytes are the same again: the writer never produces
// what the reader takes for another version or another value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-package/bundle/read_back_losses.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

/// The package in the orders the writer puts it in: scripts by side folder and path, each
/// entity's components by name. A bundle may hold them in any order.
void writer_order(dravo::package::Package& package) {
    using dravo::package::SceneComponent;
    using dravo::package::Script;
    std::stable_sort(package.scripts.begin(), package.scripts.end(),
                     [](const Script& a, const Script& b) {
                         return std::pair(side_name(a.side), std::string_view(a.path)) <
                                std::pair(side_name(b.side), std::string_view(b.path));
                     });
    for (auto& entity : package.entities) {
        std::stable_sort(
            entity.components.begin(), entity.components.end(),
            [](const SceneComponent& a, const SceneComponent& b) { return a.name < b.name; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::package;
    auto package = read_bundle(std::span(data, size));
    if (!package) return 0;
    const auto bytes = write_bundle(*package);
    auto again = read_bundle(bytes);
    if (!again) fail("the written bundle does not read", again.error().to_string());
    // Compared value by value, so that a NaN that comes back counts as kept.
    writer_order(*package);
    if (auto losses = read_back_losses(*package, *again); !losses.empty()) {
        fail("the written bundle reads as another package",
             PackageError::problems(std::move(losses)).to_string());
    }
    if (write_bundle(*again) != bytes) fail("writing the package again gives other bytes", "");
    return 0;
}
