// Reads arbitrary bytes as a value list two ways, as flat elements rebuilt by
// `values_from_wire` and straight into nested values: both must agree on the values or the
// fault text, and whatever rebuilds must flatten again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-net/codec/wire_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dravo::net;
    wire::In direct(std::span(data, size));
    morva::schema::ValueList read;
    direct.get(read);

    wire::In in(std::span(data, size));
    std::vector<WireValue> flat;
    in.get(flat);
    if (!in.ok()) {
        if (direct.ok() || direct.fault() != in.fault()) std::abort();
        return 0;
    }
    const auto values = values_from_wire(flat);
    if (!values) {
        if (direct.ok() || direct.fault() != values.error()) std::abort();
        return 0;
    }
    if (!direct.ok() || direct.remaining() != in.remaining()) std::abort();
    if (!values_to_wire(*values)) std::abort();
    // NaN payloads compare unequal; compare the bytes they write instead.
    if (wire::to_bytes(read) != wire::to_bytes(*values)) std::abort();
    return 0;
}
