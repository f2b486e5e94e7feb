// Any text into the op reader: an op or an error text, and an op that reads is written in a
// canonical form that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-studio/doc/op_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto op = dravo::studio::op_from_json(text);
    if (!op) {
        if (op.error().empty()) std::abort();
        return 0;
    }
    const std::string written = dravo::studio::op_to_json(*op);
    auto again = dravo::studio::op_from_json(written);
    // A text nested past the reader's limit is the one form that may not read back.
    if (!again) {
        if (again.error().find("recursion limit exceeded") == std::string::npos) std::abort();
        return 0;
    }
    if (dravo::studio::op_to_json(*again) != written) std::abort();
    return 0;
}
