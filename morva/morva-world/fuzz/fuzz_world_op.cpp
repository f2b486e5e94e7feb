// World edits decoded from fuzzer bytes, applied one after another to a small world of the core
// blocks with two players, a fill bot and a few parts. No edit may crash; after every edit the
// id maps are each other's inverse, every mapped entity is alive, and the live count stays
// within its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morva/morva-world/command/command.h"
#include "morva/morva-world/fuzz/fuzz_values.h"

namespace {

using namespace morva::world;
using namespace morva::world::fuzzing;

WorldOp random_op(Bytes& in, const World& world) {
    auto kinds = static_cast<int>(world.registry.kinds.size());
    auto kind = [&] { return static_cast<KindIndex>(in.next() % (kinds + 2)); };
    auto entity = [&] { return static_cast<ScriptId>(in.next() % 12); };
    switch (in.next() % 6) {
        case 0: {
            op::Spawn spawn;
            for (int n = in.next() % 3; n > 0; --n)
                spawn.components.emplace_back(kind(), random_values(in));
            return spawn;
        }
        case 1:
            return op::Destroy{entity()};
        case 2:
            return op::SetComponent{entity(), kind(), random_values(in)};
        case 3:
            return op::RemoveComponent{entity(), kind()};
        case 4:
            return op::SetField{entity(), kind(), static_cast<std::uint16_t>(in.next() % 8),
                                random_value(in)};
        default:
            return op::SetFolderEnabled{in.next() & 1 ? "a" : "", bool(in.next() & 1)};
    }
}

void check_invariants(const World& world) {
    if (world.script_ids.size() != world.entity_ids.size()) std::abort();
    if (world.script_ids.size() > live_entity_limit) std::abort();
    for (const auto& [id, entity] : world.script_ids) {
        auto back = world.entity_ids.find(entity);
        if (back == world.entity_ids.end() || back->second != id) std::abort();
        if (!world.store.alive(entity)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World world = core_world_with_players();
    Bytes in{data, size};
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) {
        (void)apply_world_op(world, random_op(in, world));
        check_invariants(world);
    }
    return 0;
}
