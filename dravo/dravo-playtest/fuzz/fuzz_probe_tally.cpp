// Random link texts against the link reader, and random tick outputs (block events with any
// payload, script errors, step times) through the probe's per-tick and pet tallies into the
// assembled report and its text: the link settings stay in their ranges, nothing crashes, and
// no game-supplied text puts a line of its own into the report.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dravo/dravo-playtest/report/verdict.h"
#include "dravo/dravo-playtest/run/probe_client.h"
#include "dravo/dravo-playtest/tally/probe_tally.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"

namespace {

using namespace dravo;
using morva::schema::Value;

std::string text(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(24); }

Value random_value(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            return Value::entity(in.ConsumeIntegralInRange<std::uint32_t>(0, 4));
        case 1:
            return Value::integer(in.ConsumeIntegral<std::int64_t>());
        case 2:
            return Value::string(text(in));
        case 3:
            return Value::number(in.ConsumeFloatingPoint<double>());
        default:
            return Value::vec3(in.ConsumeFloatingPoint<float>(), 0, 0);
    }
}

// An event at a random place among the world's blocks and their events (at times past them):
// the pets and the tally's events among them.
morva::blocks::BlockEvent random_event(FuzzedDataProvider& in, const morva::world::World& world) {
    morva::blocks::BlockEvent e;
    e.block_index = in.ConsumeIntegralInRange<std::uint32_t>(
        0, static_cast<std::uint32_t>(world.blocks.size()));
    e.event_index = in.ConsumeIntegralInRange<std::uint32_t>(0, 16);
    for (int k = in.ConsumeIntegralInRange(0, 4); k > 0; --k) e.payload.push_back(random_value(in));
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const playtest::ProbeLink link = playtest::read_probe_link(text(in));
    if (!(link.latency_ms >= 0) || !(link.jitter_ms >= 0) || !(link.loss >= 0 && link.loss <= 1))
        std::abort();

    static const morva::world::World world = morva::blocks::testing::catalog_world({{"save"},
                                                                                    {"currency"},
                                                                                    {"loot"},
                                                                                    {"pets"},
                                                                                    {"shop"},
                                                                                    {"lobby"},
                                                                                    {"health"},
                                                                                    {"abilities"},
                                                                                    {"vehicles"},
                                                                                    {"rounds"}});
    playtest::ProbeTally tally;
    tally.events = playtest::find_probe_events(world.blocks);
    while (in.remaining_bytes() > 0) {
        dravo::game::TickOutput out;
        for (int k = in.ConsumeIntegralInRange(0, 6); k > 0; --k)
            out.events.push_back(random_event(in, world));
        if (in.ConsumeBool()) {
            out.script_errors.push_back(
                {text(in), text(in),
                 static_cast<script::ScriptErrorKind>(in.ConsumeIntegralInRange(0, 4))});
        }
        playtest::tally_pet_events(tally.pets, world, out.events);
        playtest::tally_probe_tick(
            tally, std::chrono::nanoseconds(in.ConsumeIntegral<std::uint32_t>()), std::move(out));
    }
    playtest::RunFacts facts;
    facts.host_tick = static_cast<std::uint32_t>(tally.step_times_us.size());
    facts.tick_rate = 30;
    const playtest::ProbeReport report = playtest::assemble_probe_report(std::move(tally), facts);
    // The pets lines quote egg and kind names from the game: none holds a line break.
    for (const std::string& line : report.pets) {
        if (line.find('\n') != std::string::npos) std::abort();
    }
    (void)playtest::format_probe_report(report);
    return 0;
}
