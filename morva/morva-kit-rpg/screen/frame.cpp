/*
 * Works out a frame by replaying the queue up to the given time on a copy of the base view. Chunks
 * that have ended supply their final view, and the beats begun in the next chunk are applied to it
 * event by event. Line, actor, popups and progress come out of that same walk, while the menu and
 * the results card are added afterwards from the screen's state. The screen itself stays
 * unchanged, so frames can be asked for again at the same time with the same result.
 */
#include "morva/morva-kit-rpg/screen/frame.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace morva::kit_rpg {
namespace {

using EK = BattleEvent::Kind;

FighterView* fighter_in(View& view, FighterRef ref) {
    auto& side = ref.side == rpg::Side::Hero ? view.heroes : view.enemies;
    // A slot beyond the side's list gives null, which callers turn into an empty name or a skipped
    // event.
    return ref.slot < side.size() ? &side[ref.slot] : nullptr;
}

const FighterView* fighter_in(const View& view, FighterRef ref) {
    return fighter_in(const_cast<View&>(view), ref);
}

std::string name_in(const View& view, FighterRef ref) {
    const FighterView* f = fighter_in(view, ref);
    return f ? f->name : std::string();
}

std::string capitalised(std::string word) {
    // Changes only ASCII letters, whose capitals lie 32 lower ('a' 97 becomes 'A' 65); the bytes
    // of other UTF-8 letters stay as they are.
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
        word[0] = static_cast<char>(word[0] - 32);
    return word;
}

/// The line a beat's first event gives, or none.
std::optional<std::string> beat_line(const std::vector<BattleEvent>& beat, const View& view) {
    // The beat must not be empty; `group_beats` starts each one with an event.
    const BattleEvent& first = beat.front();
    switch (first.kind) {
        case EK::Act:
            if (first.name == "Attack") return fmt::format("{} attacks!", name_in(view, first.who));
            return fmt::format("{} uses {}!", name_in(view, first.who), first.name);
        case EK::Defend: {
            std::vector<std::string> names;
            for (const BattleEvent& e : beat) {
                if (e.kind == EK::Defend) names.push_back(name_in(view, e.who));
            }
            if (names.size() == 1) return fmt::format("{} defends.", names[0]);
            // Three defenders read as "A and B and C defend."
            return fmt::format("{} defend.", fmt::join(names, " and "));
        }
        case EK::Skip:
            return fmt::format("{} can't move ({}).", name_in(view, first.who),
                               capitalised(first.name));
        case EK::Flee:
            return std::string(first.flag ? "Got away safely!" : "Couldn't get away!");
        case EK::Text:
            return first.name;
        default:
            return std::nullopt;
    }
}

void apply_event(View& view, const BattleEvent& e) {
    FighterView* f = fighter_in(view, e.who);
    if (!f) return;
    switch (e.kind) {
        case EK::Damage:
        case EK::Heal:
        case EK::Revived:
            // `value` is the HP after the event, not the change, so it is assigned; the change
            // shown in the damage and heal popups is `amount`.
            f->hp = e.value;
            break;
        case EK::Mp:
            f->mp = e.value;
            break;
        case EK::Status:
            set_view_status(f->statuses, e.name, e.flag);
            break;
        case EK::Fell:
            f->hp = 0;
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<Popup> beat_popups(const std::vector<BattleEvent>& events, const View& view) {
    std::vector<Popup> out;
    for (const BattleEvent& e : events) {
        switch (e.kind) {
            case EK::Damage: {
                // One note at most is shown: weakness comes before resistance, and both hide a
                // critical hit.
                const char* note = e.weak     ? "Weak!"
                                   : e.resist ? "Resist"
                                   : e.flag   ? "Critical!"
                                              : "";
                out.push_back({e.who, std::to_string(e.amount), note, PopupKind::Damage});
                break;
            }
            case EK::Heal:
                out.push_back({e.who, fmt::format("+{}", e.amount), "", PopupKind::Heal});
                break;
            case EK::Mp: {
                const FighterView* f = fighter_in(view, e.who);
                // Both MP values are within the fighter's 0 ... max range, so no overflow.
                const std::int64_t gain = f ? e.value - f->mp : 0;
                // The event carries the new MP, so the gain is measured against the view: from 8
                // to 12 shows "+4 MP". Spent MP gets no popup.
                if (gain > 0)
                    out.push_back({e.who, fmt::format("+{} MP", gain), "", PopupKind::Mp});
                break;
            }
            case EK::Miss:
                out.push_back({e.who, "Miss", "", PopupKind::Miss});
                break;
            case EK::Status:
                out.push_back({e.who, e.flag ? e.name : fmt::format("{} ends", e.name), "",
                               PopupKind::Status});
                break;
            case EK::Revived:
                out.push_back({e.who, fmt::format("+{}", e.value), "Revived", PopupKind::Heal});
                break;
            default:
                break;
        }
    }
    return out;
}

void set_view_status(std::vector<std::string>& statuses, const std::string& name, bool on) {
    // Erasing first means that a status set again moves to the end of the list instead of showing
    // twice.
    std::erase(statuses, name);
    if (on) statuses.push_back(name);
}

ScreenFrame screen_frame(const BattleScreen& screen, double now) {
    ScreenFrame frame;
    frame.view = screen.play.base;
    const Chunk* playing = nullptr;
    for (const Chunk& chunk : screen.play.chunks) {
        if (chunk.end <= now) {
            // The chunk's own view replaces the whole frame view, so its beats need no replay.
            frame.view = chunk.view;
            continue;
        }
        playing = &chunk;
        break;
    }
    if (playing) {
        for (const Timed& timed : playing->beats) {
            // Beats are queued in time order, so the first one still ahead ends the walk.
            if (timed.start > now) break;
            // Result beats have no line, so "Ann attacks!" and its actor stay up while the damage
            // shows.
            if (auto line = beat_line(timed.beat, frame.view)) {
                frame.line = std::move(*line);
                frame.actor.reset();
                if (timed.beat.front().kind == EK::Act) frame.actor = timed.beat.front().who;
            }
            if (now < timed.start + timed.seconds) {
                frame.popups = beat_popups(timed.beat, frame.view);
                // A beat from 12.25 lasting 0.3 seconds stands at about 0.17 when `now` is 12.3.
                // Beat lengths are above zero, so the division holds.
                frame.progress = static_cast<float>((now - timed.start) / timed.seconds);
            }
            // Events are applied after the popups are made, because an MP gain needs the values
            // from before the beat. They count in full as soon as the beat starts.
            for (const BattleEvent& e : timed.beat) apply_event(frame.view, e);
        }
    }
    const View& latest = latest_view(screen);
    if (screen.open && !screen.end && now >= screen.play.idle && latest.choosing) {
        frame.menu = picker_menu(screen, latest);
        // The prompt takes the place of the last line of the round.
        if (frame.menu) frame.line = frame.menu->prompt;
    }
    if (screen.end && now >= screen.end->first) frame.card = screen.end->second;
    return frame;
}

}  // namespace morva::kit_rpg
