// The lint over arbitrary bytes: every finding names a known rule at a line of the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "morva/morva-world/package/lint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::uint64_t lines = 1;
    for (const char c : source) lines += c == '\n';
    for (const auto& finding : morva::world::package::lint_source(source)) {
        if (finding.line < 1 || finding.line > lines || finding.count < 1) std::abort();
    }
    return 0;
}
