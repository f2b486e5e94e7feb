// Reads arbitrary bytes as a flattened value list and rebuilds the nested values; whatever
// rebuilds must flatten again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-net/wire_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::net;
    wire::In in(std::span(data, size));
    std::vector<WireValue> flat;
    in.get(flat);
    if (!in.ok()) return 0;
    const auto values = values_from_wire(flat);
    if (!values) return 0;
    if (!values_to_wire(*values)) std::abort();
    return 0;
}
