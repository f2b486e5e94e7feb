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

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-world/command.h"
#include "morva/morva-world/engine_functions.h"
#include "morva/morva-world/joins.h"
#include "morva/morva-world/new_world.h"

namespace {

using namespace morva::world;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t next() { return size ? (--size, *data++) : 0; }
    std::uint32_t next32() {
        return next() | next() << 8 | next() << 16 | std::uint32_t(next()) << 24;
    }
    bool empty() const { return size == 0; }
};

Value random_value(Bytes& in, int depth = 0) {
    switch (in.next() % 10) {
        case 0:
            return Value::boolean(in.next() & 1);
        case 1:
            return Value::integer(static_cast<std::int32_t>(in.next32()));
        case 2: {
            std::uint32_t bits = in.next32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return Value::number(f);
        }
        case 3:
            return Value::vec3(float(in.next()) - 128, float(in.next()), 0);
        case 4:
            return Value::rotation(0, 0, 0, 1);
        case 5:
            return Value::color(1, 0, 0);
        case 6: {
            static const char* texts[] = {"", "BOT", "[BOT] Gizmo", "Ann", "x", "ＢＯＴ"};
            return Value::string(texts[in.next() % 6]);
        }
        case 7:
            return Value::enumeration(in.next() % 4);
        case 8:
            return Value::entity(in.next() & 1 ? std::optional<ScriptId>(in.next() % 8)
                                               : std::nullopt);
        default: {
            ValueList items;
            if (depth < 2) {
                for (int n = in.next() % 3; n > 0; --n)
                    items.push_back(random_value(in, depth + 1));
            }
            return Value::list(std::move(items));
        }
    }
}

ValueList random_values(Bytes& in) {
    ValueList values;
    for (int n = in.next() % 5; n > 0; --n) values.push_back(random_value(in));
    return values;
}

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
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::core_blocks(world_engine_functions())) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto made = new_world({}, std::move(configs), nullptr);
    if (!made) std::abort();
    World& world = *made;
    (void)join_player_entity(world, "Ann");
    (void)join_player_entity(world, "Bob");
    (void)join_fill_bot(world, 0);
    Bytes in{data, size};
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) {
        (void)apply_world_op(world, random_op(in, world));
        check_invariants(world);
    }
    return 0;
}
