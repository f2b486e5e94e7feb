/*
 * Takes a player's parallel runs out of the kit state, moves each wanted one on by a step and
 * stores back those that still have work. The list of pages that count now decides what runs: a
 * page is matched to its old run by event and page index, or gets a new run built from the event
 * book. Old runs that no page claims are lost with the local list.
 */
#include "morva/morva-kit-rpg/runner/parallel_runs.h"

#include <algorithm>
#include <string>

#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/state/kit_state.h"

namespace morva::kit_rpg {
namespace {

// A new run of the event's page; none when the book has no such page.
std::optional<RunningEvent> new_parallel_run(world::World& world, std::string_view map,
                                             const std::string& event, std::size_t page) {
    const auto book = event_book(world);
    const auto events = book->maps.find(map);
    if (events == book->maps.end()) return std::nullopt;
    for (const CompiledEvent& e : events->second) {
        if (e.id != event) continue;
        // The index is checked before the commands are read, so a page number past the end gives
        // no run.
        if (page >= e.pages.size()) return std::nullopt;
        return new_running_event(std::string(map), event, page, e.pages[page].commands, true);
    }
    return std::nullopt;
}

bool has_parallel_runs(const world::World& world, world::ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    return state && state->parallel.contains(player);
}

}  // namespace

void step_parallel_pages(world::World& world, world::ScriptId player, std::string_view map) {
    std::vector<RunningEvent> taken;
    if (has_parallel_runs(world, player)) {
        KitPlayerState& state = kit_state_mut(world);
        // The runs leave the state before any step, so a step that changes the state cannot
        // disturb the list being walked.
        taken = std::move(state.parallel[player]);
        state.parallel.erase(player);
    }
    std::vector<RunningEvent> kept;
    for (const auto& [event, page] : events_with_trigger(world, player, map, Trigger::parallel)) {
        std::optional<RunningEvent> run;
        const auto same = std::ranges::find_if(taken, [&](const RunningEvent& r) {
            return r.event == event && r.page == page;
        });
        if (same != taken.end()) {
            run = std::move(*same);
            // Erasing the moved-out run keeps a later page from matching its empty remains.
            taken.erase(same);
        } else {
            run = new_parallel_run(world, map, event, page);
        }
        // A false result drops the run, so a page that still counts starts from its first command
        // next time.
        if (run && run_event_step(world, player, *run)) kept.push_back(std::move(*run));
    }
    // Runs the step itself may have stored are replaced; pages that stopped counting are gone.
    if (!kept.empty()) {
        kit_state_mut(world).parallel[player] = std::move(kept);
    } else if (has_parallel_runs(world, player)) {
        kit_state_mut(world).parallel.erase(player);
    }
}

}  // namespace morva::kit_rpg
