// Loads arbitrary text as a server script into a host with the standard limits (64 MiB, 5 ms,
// deterministic), then steps it a few ticks: every outcome is a list of errors or none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/host/step.h"
#include "morva/morva-world/new_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto host = dravo::script::create_script_host(
        {.memory_limit = 67'108'864, .cpu_budget_ms = 5.0f, .deterministic = true}, false);
    static auto world = morva::world::new_world({}, {}, nullptr);
    if (!host || !world) return 0;
    std::vector<dravo::package::Script> scripts{
        {dravo::package::Side::Server, "main",
         std::string(reinterpret_cast<const char*>(data), size)}};
    (void)dravo::script::load_scripts(*host, scripts, *world);
    for (int i = 0; i < 3; ++i) {
        ++world->tick;
        (void)dravo::script::step_scripts(*host, *world, {}, {});
    }
    return 0;
}
