/*
 * Turns tutorial events into counts per tutorial and per step, and those counts into report text.
 * A started step opens a record for its player, and that player's later events use the record for
 * the time taken or the place of a skip. Entries are found by linear search and added on first
 * use, so the report follows the order of first sight. Events have to arrive in tick order,
 * because one open step is kept per player.
 */
#include "morva/morva-playtest/tally/tutorial.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_records.h"
#include "morva/morva-playtest/state/terms.h"
#include "morva/morva-playtest/tally/report_text.h"

namespace morva::playtest {
namespace {

// Players are compared by value, and the end iterator means that no step is open. A new start
// replaces a found record, which keeps it to one per player.
std::vector<OpenStep>::iterator open_step_of(TutorialTally& tally, const schema::Value& player) {
    return std::ranges::find_if(tally.open_steps, [&](const OpenStep& o) {
        return schema::values_equal(o.player, player);
    });
}

}  // namespace

void note_tutorial_card(TutorialTally& tally, const TutorialCard& card) {
    if (std::ranges::any_of(tally.cards,
                            [&](const CardSteps& c) { return c.tutorial == card.tutorial; })) {
        return;
    }
    tally.cards.push_back(CardSteps{card.tutorial, card.steps});
}

TutorialCounts& tutorial_counts(TutorialTally& tally, std::string_view tutorial) {
    auto it = std::ranges::find(tally.tutorials, tutorial, &TutorialCounts::tutorial);
    if (it != tally.tutorials.end()) return *it;
    return tally.tutorials.emplace_back(TutorialCounts{std::string(tutorial)});
}

// Tutorial and step together form the key. Adding an entry may move the others, which ends
// references returned earlier.
StepCounts& step_counts(TutorialTally& tally, std::string_view tutorial, std::int64_t step) {
    auto it = std::ranges::find_if(
        tally.steps, [&](const StepCounts& s) { return s.tutorial == tutorial && s.step == step; });
    if (it != tally.steps.end()) return *it;
    StepCounts fresh;
    fresh.tutorial = std::string(tutorial);
    fresh.step = step;
    return tally.steps.emplace_back(std::move(fresh));
}

void tally_tutorial_event(TutorialTally& tally, TutorialEvent event,
                          const schema::ValueList& payload, std::uint64_t tick) {
    // A step's events carry its number; a tutorial's end carries none.
    using Step = blocks::TutorialStepEvent;
    using Ended = blocks::TutorialEnded;
    const bool of_a_step =
        event == TutorialEvent::step_started || event == TutorialEvent::step_done;
    const schema::Value* held_id = of_a_step ? blocks::held_field(payload, &Step::id)
                                             : blocks::held_field(payload, &Ended::id);
    const std::string* id = held_id ? held_id->as_str() : nullptr;
    // An event whose id is absent or not a string is dropped before any count changes.
    if (!id) return;
    std::int64_t step = 0;
    if (const schema::Value* held = of_a_step ? blocks::held_field(payload, &Step::step) : nullptr;
        held && held->as_int())
        step = *held->as_int();
    const schema::Value& player = of_a_step ? *blocks::held_field(payload, &Step::player)
                                            : *blocks::held_field(payload, &Ended::player);
    if (event == TutorialEvent::step_started) {
        ++step_counts(tally, *id, step).reached;
        OpenStep open{player, *id, step, tick};
        // The new step replaces the open one, so a skip is later charged to the step started last.
        if (auto it = open_step_of(tally, player); it != tally.open_steps.end()) {
            *it = std::move(open);
        } else {
            tally.open_steps.push_back(std::move(open));
        }
    } else if (event == TutorialEvent::step_done) {
        std::uint64_t time = 0;
        // The record stays in place here; the next start replaces it, or the tutorial's end
        // removes it.
        if (auto it = open_step_of(tally, player); it != tally.open_steps.end()) {
            // Ticks are unsigned, so an end at or before the start gives 0 instead of wrapping to
            // a huge time; 130 after 100 gives 30.
            time = tick > it->tick ? tick - it->tick : 0;
        }
        StepCounts& counts = step_counts(tally, *id, step);
        ++counts.done;
        counts.total_ticks += time;
    } else if (event == TutorialEvent::finished) {
        ++tutorial_counts(tally, *id).finished;
        if (auto it = open_step_of(tally, player); it != tally.open_steps.end())
            tally.open_steps.erase(it);
    } else if (event == TutorialEvent::skipped) {
        ++tutorial_counts(tally, *id).skipped;
        if (auto it = open_step_of(tally, player); it != tally.open_steps.end()) {
            // Copied first, because erasing ends the iterator. The step comes from this record,
            // since the skip event carries none.
            const OpenStep open = *it;
            tally.open_steps.erase(it);
            ++step_counts(tally, open.tutorial, open.step).skipped_here;
        }
    }
}

std::vector<std::string> tutorial_lines(const TutorialTally& tally, std::uint32_t tick_rate) {
    const double rate = rate_of(tick_rate);
    std::vector<std::string> out;
    // Views into the tally's own strings, valid because the tally is not changed here. A tutorial
    // without a step entry gets no line.
    std::vector<std::string_view> ids;
    for (const auto& s : tally.steps) {
        if (std::ranges::find(ids, s.tutorial) == ids.end()) ids.push_back(s.tutorial);
    }
    for (std::string_view id : ids) {
        const std::string shown = base::escape_controls(id);
        std::uint32_t started = 0;
        std::uint64_t step_entries = 0;
        bool first = true;
        for (const auto& s : tally.steps) {
            if (s.tutorial != id) continue;
            // Started is the reach of the first entry stored for this tutorial, not a sum: entries
            // with 5, 4 and 2 reached give 5.
            if (first) started = s.reached;
            first = false;
            ++step_entries;
        }
        std::uint32_t finished = 0;
        std::uint32_t skipped = 0;
        if (auto it = std::ranges::find(tally.tutorials, id, &TutorialCounts::tutorial);
            it != tally.tutorials.end()) {
            finished = it->finished;
            skipped = it->skipped;
        }
        out.push_back(fmt::format("tutorial {}: {} started, {} finished, {} skipped", shown,
                                  started, finished, skipped));
        // The number of step entries serves until a card is found; a card can show more steps than
        // players reached.
        std::uint64_t count = step_entries;
        if (auto it = std::ranges::find(tally.cards, id, &CardSteps::tutorial);
            it != tally.cards.end()) {
            count = it->steps;
        }
        for (const auto& s : tally.steps) {
            if (s.tutorial != id) continue;
            std::string average;
            // Keeps the division away from zero. With a rate of 20, 150 ticks over 3 completions
            // give 2.5 s.
            if (s.done > 0) {
                average =
                    fmt::format(" in {} s on average",
                                fixed_text(static_cast<double>(s.total_ticks) / rate / s.done, 1));
            }
            std::string skips;
            if (s.skipped_here > 0) skips = fmt::format(", {} skipped here", s.skipped_here);
            out.push_back(fmt::format("{} {}/{}: {} reached, {} done{}{}", shown, s.step, count,
                                      s.reached, s.done, average, skips));
        }
    }
    return out;
}

std::vector<std::string> tutorial_skip_findings(const TutorialTally& tally) {
    std::vector<std::string> out;
    for (const auto& s : tally.steps) {
        if (s.skipped_here == 0) continue;
        out.push_back(
            fmt::format("{} of {} players skipped tutorial {} at step {}: check its point "
                        "and until",
                        s.skipped_here, s.reached, base::escape_controls(s.tutorial), s.step));
    }
    return out;
}

}  // namespace morva::playtest
