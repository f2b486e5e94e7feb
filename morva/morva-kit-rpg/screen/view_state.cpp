/*
 * Lets generic view-state code hold a battle screen: copy it, compare it, print it, and change it
 * by messages or player input. All of this works on the one BattleScreen in the state. Messages
 * reach it through apply, while battle_screen_input runs the picker on it and encodes the answer,
 * if there is one.
 */
#include "morva/morva-kit-rpg/screen/view_state.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace morva::kit_rpg {
namespace {

// Enumerations are printed as their numbers, so renumbering them changes this text.
std::string stage_text(const PickStage& s) {
    switch (s.kind) {
        case PickStage::Kind::Commands:
            return fmt::format("Commands {{ cursor: {} }}", s.cursor);
        case PickStage::Kind::List:
            return fmt::format("List {{ kind: {}, cursor: {} }}", static_cast<int>(s.list),
                               s.cursor);
        case PickStage::Kind::Target:
            return fmt::format(
                "Target {{ aim: {} {}, ally: {}, from: {}, cursor: {} }}",
                static_cast<int>(s.aim.kind), s.aim.id, s.ally,
                s.from ? fmt::format("{} {}", static_cast<int>(s.from->first), s.from->second)
                       : "none",
                s.cursor);
    }
    return {};
}

}  // namespace

// A summary, not a full dump: chunks appear as a count, and a pick as hero and kind, so hero 1
// defending is 1:3. Screens that differ in a pick's target can give the same text.
std::string battle_screen_text(const BattleScreen& s) {
    std::vector<std::string> picks;
    for (const PickEntry& e : s.picker.picks) {
        picks.push_back(fmt::format("{}:{}", e.hero, static_cast<int>(e.pick.kind)));
    }
    return fmt::format(
        "BattleScreen {{ open: {}, fast: {}, play: {{ base: round {}, chunks: {}, idle: {} }}, "
        "picker: {{ round: {}, order: [{}], at: {}, picks: [{}], stage: {}, sent: {} }}, end: "
        "{}, done: {} }}",
        s.open, s.fast, s.play.base.round, s.play.chunks.size(), s.play.idle, s.picker.round,
        fmt::join(s.picker.order, ", "), s.picker.at, fmt::join(picks, ", "),
        stage_text(s.picker.stage), s.picker.sent,
        s.end ? fmt::format("{} at {}", s.end->second.outcome, s.end->first) : "none", s.done);
}

std::string BattleScreenState::debug_text() const { return battle_screen_text(screen); }

void BattleScreenState::apply(const schema::ValueList& values, double now) {
    apply_screen_message(screen, values, now);
}

std::unique_ptr<blocks::KitViewState> BattleScreenState::clone() const {
    return std::make_unique<BattleScreenState>(*this);
}

bool BattleScreenState::equals(const blocks::KitViewState& other) const {
    const auto* o = other.concrete<BattleScreenState>();
    // A state of another concrete type gives a null pointer and counts as unequal.
    return o && o->screen == screen;
}

// Gives nothing for another kind of state or when there is no answer to send. The screen may have
// changed even then, for example by a cursor move.
std::optional<schema::ValueList> battle_screen_input(blocks::KitViewState& state,
                                                     const PickerInput& input, double now) {
    auto* battle = state.concrete<BattleScreenState>();
    if (!battle) return std::nullopt;
    auto answer = screen_answer_of(picker_input(battle->screen, input, now));
    if (!answer) return std::nullopt;
    return encode_screen_answer(*answer);
}

std::unique_ptr<blocks::KitViewState> new_battle_screen_state() {
    return std::make_unique<BattleScreenState>();
}

}  // namespace morva::kit_rpg
