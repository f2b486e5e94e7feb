/*
 * Decides which page of a map event counts for a player and turns a page into the player's running
 * event. Lookups go from the shared EventBook to a map, an event and its pages, and choose_page
 * then tests conditions against the player's record, party and inventory. The trigger is compared
 * after that choice, so a page that has the trigger but is overruled by a later page starts
 * nothing. start_event_page tests neither conditions nor trigger and relies on the index its
 * caller passes.
 */
#include "morva/morva-kit-rpg/events/run/page_start.h"

#include <algorithm>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/blocks/rpg/rpg_records.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;

// What the conditions of one page choice read: the player's record as it stood when the
// choice began, and its party once asked. The record is read in place until a block call,
// which may run other code, first asks for a copy.
struct ChoiceReads {
    // Borrowed: points into the kit's records or at the shared empty record, so it must not be
    // read once those records may have changed.
    const AdventureRecord* live = nullptr;
    std::optional<AdventureRecord> kept;
    std::optional<rpg::Party> party;

    const AdventureRecord& record() const { return kept ? *kept : *live; }
    // Has to run while live is still valid. A second call leaves the first copy in place, so later
    // conditions still see the record from the start of the choice.
    void keep() {
        if (!kept) kept = *live;
    }
};

const AdventureRecord& record_in_place(const world::World& world, ScriptId player) {
    // A player without a record shares this empty one, so the returned reference is valid and
    // nothing is added to the const world.
    static const AdventureRecord none;
    if (const KitPlayerState* state = kit_state(world)) {
        if (auto it = state->records.find(player); it != state->records.end()) return it->second;
    }
    return none;
}

bool condition_holds(world::World& world, ScriptId player, ChoiceReads& reads, std::string_view map,
                     std::string_view event, const PageCondition& c) {
    // The copy comes before the reference is taken and before inventory_count runs block code.
    // Otherwise a Flag or Var condition tested later could read through a pointer that is no
    // longer valid.
    if (c.kind == PageCondition::Kind::Item) reads.keep();
    const AdventureRecord& record = reads.record();
    switch (c.kind) {
        case PageCondition::Kind::Flag:
            return rpg::rpg_flag_set(record, map, event, c.name);
        case PageCondition::Kind::Var: {
            const auto it = record.vars.find(c.name);
            // An unset variable counts as 0, so it meets an at_least of 0 but not one of 1.
            return (it == record.vars.end() ? 0 : it->second) >= c.at_least;
        }
        case PageCondition::Kind::Item:
            return inventory_count(world, player, c.name) > 0;
        case PageCondition::Kind::PartyHas:
            // Fetched by the first PartyHas condition and reused by the later ones, so one choice
            // judges its pages by one party.
            if (!reads.party) reads.party = party_of(world, player, *rpg_database(world));
            return rpg::party_has(*reads.party, c.name);
    }
    return false;
}

// The returned pointer lies inside the book. The caller passes in the shared_ptr that owns it and
// must hold on to that for as long as it uses the event.
const CompiledEvent* find_event(world::World& world, std::string_view map, std::string_view event,
                                std::shared_ptr<const EventBook>& book) {
    book = event_book(world);
    if (!book) return nullptr;
    const auto found = book->maps.find(map);
    if (found == book->maps.end()) return nullptr;
    const auto it = std::find_if(found->second.begin(), found->second.end(),
                                 [&](const CompiledEvent& e) { return e.id == event; });
    return it == found->second.end() ? nullptr : &*it;
}

}  // namespace

std::pair<bool, std::size_t> choose_page(world::World& world, ScriptId player, std::string_view map,
                                         std::string_view event,
                                         std::span<const CompiledPage> pages) {
    ChoiceReads reads{&record_in_place(world, player), std::nullopt, std::nullopt};
    std::pair<bool, std::size_t> chosen{false, 0};
    // Goes through the pages without an early stop, since a later match replaces an earlier one:
    // if pages 0 and 2 of three hold, the answer is (true, 2). A page with no conditions holds for
    // everyone.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto& conditions = pages[i].conditions;
        const bool holds = std::all_of(conditions.begin(), conditions.end(), [&](const auto& c) {
            return condition_holds(world, player, reads, map, event, c);
        });
        if (holds) chosen = {true, i};
    }
    return chosen;
}

std::optional<std::pair<std::string, std::size_t>> event_page_for_trigger(world::World& world,
                                                                          ScriptId player,
                                                                          std::string_view map,
                                                                          std::string_view event,
                                                                          Trigger trigger) {
    std::shared_ptr<const EventBook> book;
    const CompiledEvent* found = find_event(world, map, event, book);
    if (!found) return std::nullopt;
    const auto [holds, index] = choose_page(world, player, map, event, found->pages);
    // The index means something only when holds is true; for an event without pages it is 0
    // although there is no page 0 to read.
    if (!holds || found->pages[index].trigger != trigger) return std::nullopt;
    return std::pair{found->id, index};
}

std::vector<std::pair<std::string, std::size_t>> events_with_trigger(world::World& world,
                                                                     ScriptId player,
                                                                     std::string_view map,
                                                                     Trigger trigger) {
    std::vector<std::pair<std::string, std::size_t>> out;
    // Held for the whole loop, because choose_page may run block code while events and pages are
    // still being read from the book.
    const std::shared_ptr<const EventBook> book = event_book(world);
    if (!book) return out;
    const auto found = book->maps.find(map);
    if (found == book->maps.end()) return out;
    for (const CompiledEvent& event : found->second) {
        // An event with no page of this trigger cannot match, so this test spares it the condition
        // checks and their block calls.
        const bool has = std::any_of(event.pages.begin(), event.pages.end(),
                                     [&](const CompiledPage& p) { return p.trigger == trigger; });
        if (!has) continue;
        const auto [holds, index] = choose_page(world, player, map, event.id, event.pages);
        if (holds && event.pages[index].trigger == trigger) out.emplace_back(event.id, index);
    }
    return out;
}

RunningEvent new_running_event(std::string map, std::string event, std::uint64_t page,
                               std::vector<rpg::EventCommand> commands, bool parallel) {
    RunningEvent running;
    running.map = std::move(map);
    running.event = std::move(event);
    running.cursor = rpg::new_event_run(std::move(commands), parallel);
    running.page = page;
    return running;
}

bool start_event_page(world::World& world, ScriptId player, std::string_view map,
                      std::string_view event, std::size_t page) {
    std::shared_ptr<const EventBook> book;
    const CompiledEvent* found = find_event(world, map, event, book);
    // The tests build on each other: the index is compared with the number of pages before that
    // page is read.
    if (!found || page >= found->pages.size() || found->pages[page].commands.empty()) return false;
    // The commands are copied into the cursor, so the running event does not depend on the book
    // staying alive.
    kit_state_mut(world).running[player] = new_running_event(
        std::string(map), std::string(event), page, found->pages[page].commands, false);
    set_event_freeze(world, player, true);
    // Emitted last, so that listeners find the running event stored and the freeze already
    // requested.
    world::emit_event(world, &RpgContext::event_started,
                      blocks::RpgEventStarted{player, std::string(map), std::string(event)});
    return true;
}

void close_event_dialog(world::World& world, ScriptId player, RunningEvent& running) {
    // The stored dialog tells whether a menu is open. Clearing it makes a second call do nothing,
    // so one menu gets one close message.
    if (!running.dialog) return;
    running.dialog.reset();
    kit_state_mut(world).ui.emplace_back(
        player, dravo::net::ui::kind::Close{static_cast<std::uint32_t>(kit_menu_owner)});
}

AdventureRecord adventure_record_copy(const world::World& world, ScriptId player) {
    return record_in_place(world, player);
}

schema::Value name_count_value(std::string_view name, std::int64_t count) {
    return Value::list({Value::string(std::string(name)), Value::integer(count)});
}

// The tile goes in as x, then y: map "cave" with tile {1, 2} gives ["cave", 1, 2].
schema::Value place_value(std::string_view map, std::pair<std::int32_t, std::int32_t> tile) {
    return Value::list(
        {Value::string(std::string(map)), Value::integer(tile.first), Value::integer(tile.second)});
}

}  // namespace morva::kit_rpg
