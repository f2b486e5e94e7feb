// Reads arbitrary bytes as a world update two ways, record by record into the update's own
// records and into the buffers of a decoded update: both must agree on the fault or on the
// update, compared by the bytes it writes (NaN payloads compare unequal).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dravo/dravo-net/codec/wire_io.h"

namespace {

using namespace dravo::net;

WorldUpdateDto records_of(const DecodedWorldUpdate& u) {
    WorldUpdateDto out{u.tick(), u.full(), {}, {}, {u.destroyed().begin(), u.destroyed().end()}};
    for (const EntityStateView& e : u.spawned()) {
        auto& entity = out.spawned.emplace_back(EntityStateDto{e.id, {}});
        for (const ComponentView& c : e.components) {
            entity.components.push_back({c.kind, {c.values.begin(), c.values.end()}});
        }
    }
    for (const EntityChangeView& e : u.changed()) {
        auto& entity = out.changed.emplace_back(EntityChangeDto{e.id, {}});
        for (const ComponentChangeView& c : e.changes) {
            auto& change = entity.changes.emplace_back(ComponentChangeDto{c.kind, std::nullopt});
            if (c.values) change.values.emplace(c.values->begin(), c.values->end());
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wire::In generic(std::span(data, size));
    WorldUpdateDto records;
    generic.get(records);

    // Read twice into one update: the second read must not see the first.
    DecodedWorldUpdate decoded;
    for (int pass = 0; pass < 2; ++pass) {
        wire::In direct(std::span(data, size));
        direct.get(decoded);
        if (direct.ok() != generic.ok() || direct.fault() != generic.fault()) std::abort();
        if (!direct.ok()) return 0;
        if (direct.remaining() != generic.remaining()) std::abort();
        if (wire::to_bytes(records_of(decoded)) != wire::to_bytes(records)) std::abort();
    }
    return 0;
}
