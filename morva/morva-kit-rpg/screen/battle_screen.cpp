/*
 * Turns screen messages into a timed playback queue and holds the picker beside it. Open resets
 * the screen and sets the first view, Play appends a round as one chunk of beats, End sets the
 * time of the results card, and Close resets again. The `idle` time links them: new beats and the
 * card start no earlier than the end of what is already queued. Messages must therefore be applied
 * in order, with times from one clock.
 */
#include "morva/morva-kit-rpg/screen/battle_screen.h"

#include <cmath>

namespace morva::kit_rpg {
namespace {

using EK = BattleEvent::Kind;

bool is_result(EK kind) {
    switch (kind) {
        case EK::Damage:
        case EK::Heal:
        case EK::Mp:
        case EK::Miss:
        case EK::Status:
        case EK::Fell:
        case EK::Revived:
            return true;
        default:
            return false;
    }
}

/// `idle` when it lies ahead of `now` (or `now` is NaN), else `now`.
double schedule_start(const Playback& play, double now) {
    // With `idle` at 5, a `now` of 3 gives 5 and a `now` of 8 gives 8.
    return (std::isnan(now) || play.idle > now) ? play.idle : now;
}

View empty_view() {
    View v;
    v.round = 0;
    v.can_flee = false;
    v.choosing = false;
    return v;
}

void apply_play(BattleScreen& screen, const ScreenMessage& m, double now) {
    // Another round number throws away the old picks. The same number keeps the picker as it is,
    // including its place in the menus and its `sent` flag.
    if (m.view.round != screen.picker.round) screen.picker = new_picker(m.view);
    Playback& play = screen.play;
    // Chunks that have fully played are folded into `base`, which keeps the queue short. A NaN
    // `now` fails the comparison and retires nothing.
    while (!play.chunks.empty() && now >= play.chunks.front().end) {
        play.base = std::move(play.chunks.front().view);
        play.chunks.pop_front();
    }
    Chunk chunk;
    double at = schedule_start(play, now);
    for (std::vector<BattleEvent>& beat : group_beats(m.events)) {
        // The length is read here because the next line moves the beat away.
        const double seconds = beat_seconds(beat.front().kind, screen.fast);
        chunk.beats.push_back(Timed{at, seconds, std::move(beat)});
        at += seconds;
    }
    // With `idle` at 10 and `now` at 12, an attack and its damage at normal speed run from 12 to
    // 12.25 and on to 12.55, which becomes the new `idle`. A round without beats still queues its
    // view, with an end equal to its start.
    play.idle = at;
    chunk.end = at;
    chunk.view = m.view;
    play.chunks.push_back(std::move(chunk));
}

}  // namespace

BattleScreen new_battle_screen() {
    BattleScreen s;
    s.play.base = empty_view();
    s.picker = new_picker(s.play.base);
    return s;
}

Picker new_picker(const View& view) {
    Picker p;
    p.round = view.round;
    for (std::uint32_t i = 0; i < view.heroes.size(); ++i) {
        if (view.heroes[i].can_act) p.order.push_back(i);
    }
    return p;
}

void apply_screen_message(BattleScreen& screen, const schema::ValueList& values, double now) {
    if (auto message = read_screen_message(values)) apply_message(screen, *message, now);
}

void apply_message(BattleScreen& screen, const ScreenMessage& m, double now) {
    using K = ScreenMessage::Kind;
    switch (m.kind) {
        case K::Open:
            // The full reset also puts `idle` back to 0 and clears an old results card, so nothing
            // of an earlier battle delays this one.
            screen = new_battle_screen();
            screen.picker = new_picker(m.view);
            screen.play.base = m.view;
            screen.open = true;
            screen.fast = m.fast;
            break;
        case K::Play:
            apply_play(screen, m, now);
            break;
        case K::End:
            screen.open = true;
            // The card waits for the queued beats: if they end at 12.55 and the message comes at
            // 12, it shows from 12.55.
            screen.end = std::pair{schedule_start(screen.play, now), m.end};
            break;
        case K::Close:
            reset_screen(screen);
            break;
    }
}

bool screen_is_open(const BattleScreen& screen) { return screen.open; }

std::optional<schema::ValueList> screen_back(BattleScreen& screen, double now) {
    // Back does nothing while beats are still playing or once a results card is set.
    if (!screen.open || screen.play.idle > now || screen.end) return std::nullopt;
    const View& view = latest_view(screen);
    if (!view.choosing) return std::nullopt;
    const auto menu = picker_menu(screen, view);
    if (!menu || !menu->back) return std::nullopt;
    picker_input(screen, PickerInput{PickerInput::Kind::Cancel, 0}, now);
    return schema::ValueList{};
}

void reset_screen(BattleScreen& screen) { screen = new_battle_screen(); }

const View& latest_view(const BattleScreen& screen) {
    // The reference points into the screen and must not be used after the queue changes.
    return screen.play.chunks.empty() ? screen.play.base : screen.play.chunks.back().view;
}

std::vector<std::vector<BattleEvent>> group_beats(const std::vector<BattleEvent>& events) {
    std::vector<std::vector<BattleEvent>> beats;
    for (const BattleEvent& e : events) {
        if (e.kind == EK::RoundStart || e.kind == EK::RoundEnd) continue;
        // Comparing with the first event is enough, since a beat holds either results, defends or
        // one lone event. Act, Damage, Status, Act, Miss gives four beats: the Damage and Status
        // share one, and the second Act keeps the Miss apart.
        const bool joins =
            !beats.empty() && ((is_result(e.kind) && is_result(beats.back().front().kind)) ||
                               (e.kind == EK::Defend && beats.back().front().kind == EK::Defend));
        if (joins) {
            beats.back().push_back(e);
        } else {
            beats.push_back({e});
        }
    }
    return beats;
}

double beat_seconds(BattleEvent::Kind first, bool fast) {
    double seconds = 0.3;
    switch (first) {
        case EK::Act:
            seconds = 0.25;
            break;
        case EK::Skip:
            seconds = 0.45;
            break;
        case EK::Flee:
            seconds = 0.5;
            break;
        case EK::Text:
            seconds = 1.2;
            break;
        default:
            break;
    }
    return fast ? seconds / 2 : seconds;
}

std::optional<ScreenAnswer> screen_answer_of(const PickerAnswer& answer) {
    switch (answer.kind) {
        case PickerAnswer::Kind::Nothing:
            return std::nullopt;
        case PickerAnswer::Kind::Done:
            return ScreenAnswer{ScreenAnswer::Kind::Done, 0, {}};
        case PickerAnswer::Kind::Round:
            return ScreenAnswer{ScreenAnswer::Kind::Round, answer.round, answer.picks};
    }
    return std::nullopt;
}

}  // namespace morva::kit_rpg
