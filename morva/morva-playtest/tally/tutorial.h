#pragma once
// How players get on with the `tutorial` block during a probe run: how many start, finish and
// skip each tutorial, how many reach and complete each step and how long a step takes. Fed with
// every tutorial block event and the bots' tutorial cards; read once at the end for the report
// lines and a finding per step that players skipped. Tutorial ids in the lines have their
// control characters escaped, so a game's id cannot forge a report line.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-playtest/sight/view.h"
#include "morva/morva-schema/value.h"

namespace morva::playtest {

/// Counts of one step of one tutorial.
struct StepCounts {
    std::string tutorial;
    std::int64_t step = 0;
    std::uint64_t total_ticks = 0;
    std::uint32_t reached = 0;
    std::uint32_t done = 0;
    std::uint32_t skipped_here = 0;
};

/// The step a player is on.
struct OpenStep {
    schema::Value player;
    std::string tutorial;
    std::int64_t step = 0;
    std::uint64_t tick = 0;
};

/// Counts of one tutorial.
struct TutorialCounts {
    std::string tutorial;
    std::uint32_t finished = 0;
    std::uint32_t skipped = 0;
};

/// The number of steps a bot's card showed for a tutorial.
struct CardSteps {
    std::string tutorial;
    std::uint64_t steps = 0;
};

/// The tutorial tally of one run.
struct TutorialTally {
    std::vector<StepCounts> steps;
    std::vector<OpenStep> open_steps;
    std::vector<TutorialCounts> tutorials;
    std::vector<CardSteps> cards;
};

/// Keeps the step count of the first card seen for each tutorial id.
void note_tutorial_card(TutorialTally& tally, const TutorialCard& card);

/// The tutorial block's events the tally reads.
enum class TutorialEvent : std::uint8_t { step_started, step_done, finished, skipped };

/// One event of the tutorial block (payload: player, tutorial id, step).
void tally_tutorial_event(TutorialTally& tally, TutorialEvent event,
                          const schema::ValueList& payload, std::uint64_t tick);

/// The tutorial's entry, added with zero counts when missing.
TutorialCounts& tutorial_counts(TutorialTally& tally, std::string_view tutorial);

/// The step's entry, added with zero counts when missing.
StepCounts& step_counts(TutorialTally& tally, std::string_view tutorial, std::int64_t step);

/// The report lines: one per tutorial, then one per step.
std::vector<std::string> tutorial_lines(const TutorialTally& tally, std::uint32_t tick_rate);

/// One finding per step that players skipped.
std::vector<std::string> tutorial_skip_findings(const TutorialTally& tally);

}  // namespace morva::playtest
