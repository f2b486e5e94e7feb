// The phase-0 systems of the inventory, currency, crafting and trading blocks with 50 joined
// players: half of them hold a usable item and press primary every other tick (the use ray and
// the cooldown stamp run), a fifth ask for an equip, ten have a timed craft under way, and
// every player's named currencies and wallet are already handed out. Only these blocks' systems
// run, not the rest of the world step.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace {

using namespace morva::world;
namespace mb = morva::blocks;

void BM_EconomyPhaseZero(benchmark::State& state) {
    const ValueList recipe{Value::string("bread"), Value::list({Value::string("wheat")}),
                           Value::string("bread"), Value::number(600), Value::string(""),
                           Value::string("")};
    const ValueList currency{Value::string("wood"), Value::string(""), Value::string(""),
                             Value::integer(5), Value::integer(100), Value::boolean(true)};
    World w = mb::testing::catalog_world({{"inventory", {}, {}},
                                          {"currency", {}, {{currency}}},
                                          {"crafting", {}, {{recipe}}},
                                          {"trading", {}, {}}},
                                         64);
    const auto crafting = component_by_name(w.registry, "Crafting");
    if (!crafting) std::abort();
    std::vector<PlayerKey> keys;
    for (int i = 0; i < 50; ++i) {
        const auto joined = join_player_entity(w, "p" + std::to_string(i));
        const ScriptId p = joined->second;
        teleport_player(w, p, {float(i % 10) * 4 - 20, 0.91f, float(i / 10) * 4 - 10});
        mb::InventoryState bar = mb::empty_bar(5);
        bar.items[0] = "wand";
        bar.counts[0] = 1;
        bar.equipped = i % 2 == 0 ? 1 : 0;
        (void)mb::write_inventory(w, p, bar);
        if (i % 5 == 0) {
            (void)apply_world_op(w, op::SetComponent{p, *crafting,
                                                     {Value::string("bread"), Value::integer(1),
                                                      Value::number(1e9), Value::boolean(false)}});
        }
        keys.push_back(joined->first);
    }
    run_block_systems(w, 0);  // wallets and currencies handed out
    w.events.clear();
    // The four blocks' own phase-0 systems, in catalog order.
    std::vector<mb::SystemRun> runs;
    for (const mb::BlockConfig& config : w.blocks) {
        const std::string& name = config.descriptor.name;
        if (name != "inventory" && name != "currency" && name != "crafting" && name != "trading")
            continue;
        for (const mb::BlockSystem& system : config.descriptor.systems) {
            if (system.phase == 0 && system.run) runs.push_back(system.run);
        }
    }
    std::uint32_t n = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ControlInput input;
            input.primary = (n + i) % 2 == 0 ? 1 : 0;
            if (i % 5 == 1) input.press = flag_press(PressKind::Equip, std::uint8_t(1 + n % 5));
            set_player_input(w, keys[i], input);
        }
        for (const mb::SystemRun& run : runs) run(w);
        w.events.clear();
        ++w.tick;
        ++n;
    }
}
BENCHMARK(BM_EconomyPhaseZero)->Unit(benchmark::kMicrosecond);

}  // namespace
