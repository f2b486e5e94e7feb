// Decodes arbitrary bytes as a QPACK field section; a decoded list must encode back to bytes
// that decode to the same list.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lib/webtransport/qpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace webtransport;
    auto fields = decode_field_section(std::span(data, size), 16 * 1024);
    if (!fields) return 0;
    auto again = decode_field_section(encode_field_section(*fields), 1 << 20);
    if (!again || *again != *fields) std::abort();
    return 0;
}
