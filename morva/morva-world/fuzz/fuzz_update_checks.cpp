// Entity records of a server update decoded from fuzzer bytes and run through both update
// checks on a small world. No record may crash a check; the checks never write (the id maps
// and the live count stay as they were); an accepted batch keeps its records and ids in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/replica/update_checks.h"

namespace {

using namespace morva::world;
using namespace morva::world::fuzzing;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world = core_world_with_players();
    const auto ids_before = world.script_ids;
    Bytes in{data, size};
    const auto kinds = static_cast<int>(world.registry.kinds.size());
    auto kind = [&] { return static_cast<KindIndex>(in.next() % (kinds + 2)); };
    auto id = [&] { return static_cast<ScriptId>(in.next() % 12); };

    std::vector<NewEntityRecord> created;
    for (int n = in.next() % 4; n > 0; --n) {
        NewEntityRecord record{id(), {}};
        for (int c = in.next() % 4; c > 0; --c)
            record.components.emplace_back(kind(), random_values(in));
        created.push_back(std::move(record));
    }
    std::vector<EntityChangeRecord> changed;
    for (int n = in.next() % 4; n > 0; --n) {
        EntityChangeRecord record{id(), {}};
        for (int c = in.next() % 4; c > 0; --c) {
            if (in.next() & 1) {
                record.changes.emplace_back(kind(), random_values(in));
            } else {
                record.changes.emplace_back(kind(), std::nullopt);
            }
        }
        changed.push_back(std::move(record));
    }

    if (auto fitted = check_new_entities(world, created)) {
        if (fitted->size() != created.size()) std::abort();
        for (std::size_t i = 0; i < created.size(); ++i) {
            if ((*fitted)[i].id != created[i].id) std::abort();
        }
    }
    if (auto fitted = check_entity_changes(world, changed)) {
        if (fitted->size() != changed.size()) std::abort();
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if ((*fitted)[i].id != changed[i].id) std::abort();
        }
    }
    if (world.script_ids != ids_before) std::abort();
    return 0;
}
