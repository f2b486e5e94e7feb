// The battle screen's command picker: its menus, cursor moves, going back, aiming and
// choosing targets, fleeing, and storing each hero's command.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "morva/morva-kit-rpg/screen/battle_screen.h"

namespace morva::kit_rpg {
namespace {

using rpg::Side;
using IK = PickerInput::Kind;
using SK = PickStage::Kind;

// Returned when an input gives nothing to send, which includes inputs that merely move the cursor
// or change the stage.
const PickerAnswer nothing{};

/// The remaining count of a view item: its count less this round's picks of it.
std::int64_t remaining(const Picker& picker, const ItemView& item) {
    // Picks are counted here rather than taken off the view, so undoing a pick frees the item
    // again. With a count of 2 and one earlier hero's pick of it, 1 is left.
    std::int64_t n = item.count;
    for (const PickEntry& e : picker.picks) {
        if (e.pick.kind == Pick::Kind::Item && e.pick.id == item.id) --n;
    }
    return n;
}

/// The candidates of a target kind: living enemies by place, or every hero.
std::vector<FighterRef> candidates(TargetKind kind, const View& view) {
    std::vector<FighterRef> out;
    if (kind == TargetKind::Enemy) {
        for (const PickTarget& t : enemy_targets_by_x(view)) out.push_back({Side::Enemy, t.slot});
    } else if (kind == TargetKind::Ally) {
        // Heroes with no hp are listed too, and list position equals slot. Enemies come in screen
        // order, so there position and slot can differ.
        for (std::uint32_t i = 0; i < view.heroes.size(); ++i) out.push_back({Side::Hero, i});
    }
    return out;
}

void to_commands(Picker& picker, std::size_t cursor) {
    // Replaces the whole stage, so no aim, list or way back from the last one carries over.
    picker.stage = PickStage{};
    picker.stage.cursor = cursor;
}

// Stores the pick, moves on to the next hero and, after the last one, returns the whole round. The
// fields at and picks grow together here, and go_back shrinks them together. With order {0, 2} the
// first call returns nothing; the second brings at to 2 and returns both picks.
PickerAnswer commit_pick(BattleScreen& screen, std::uint32_t actor, Pick pick) {
    Picker& p = screen.picker;
    p.picks.push_back(PickEntry{actor, std::move(pick)});
    ++p.at;
    to_commands(p, 0);
    if (p.at < p.order.size()) return nothing;
    // picker_menu gives no menu once this is set, so later input can't add to a round already
    // answered.
    p.sent = true;
    return PickerAnswer{PickerAnswer::Kind::Round, p.round, p.picks};
}

PickerAnswer complete(BattleScreen& screen, std::uint32_t actor, const Aim& aim, FighterRef to) {
    Pick pick;
    // An Attack keeps just the slot, so callers must pass an enemy for it; a skill or item keeps
    // the side as well.
    if (aim.kind == Aim::Kind::Attack) {
        pick.kind = Pick::Kind::Attack;
        pick.enemy = to.slot;
    } else {
        pick.kind = aim.kind == Aim::Kind::Skill ? Pick::Kind::Skill : Pick::Kind::Item;
        pick.id = aim.id;
        pick.target = PickTarget{
            to.side == Side::Enemy ? PickTarget::Kind::Enemy : PickTarget::Kind::Hero, to.slot};
    }
    return commit_pick(screen, actor, std::move(pick));
}

// Group and self kinds commit at once, a lone candidate is taken without asking, and two or more
// open the target stage. The from argument holds the list and row that going back returns to, and
// is empty for an Attack.
PickerAnswer aim_command(BattleScreen& screen, std::uint32_t actor, Aim aim, TargetKind kind,
                         std::optional<std::pair<MenuKind, std::size_t>> from, const View& view) {
    if (kind == TargetKind::Me || kind == TargetKind::Enemies || kind == TargetKind::Allies) {
        if (aim.kind == Aim::Kind::Attack) return nothing;
        Pick pick;
        pick.kind = aim.kind == Aim::Kind::Skill ? Pick::Kind::Skill : Pick::Kind::Item;
        pick.id = aim.id;
        // Enemies and Allies both become All, so the pick alone doesn't tell which side is meant.
        pick.target.kind = kind == TargetKind::Me ? PickTarget::Kind::Me : PickTarget::Kind::All;
        return commit_pick(screen, actor, std::move(pick));
    }
    const std::vector<FighterRef> list = candidates(kind, view);
    // The stage is left as it was, so the player stays in the menu they chose from.
    if (list.empty()) return nothing;
    if (list.size() == 1) return complete(screen, actor, aim, list.front());
    PickStage stage;
    stage.kind = SK::Target;
    stage.aim = std::move(aim);
    stage.ally = kind == TargetKind::Ally;
    stage.from = from;
    stage.cursor = 0;
    // Aiming at allies starts on the acting hero: for hero 2 the cursor starts at 2.
    if (stage.ally) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].slot == actor) stage.cursor = i;
        }
    }
    screen.picker.stage = std::move(stage);
    return nothing;
}

// In the target stage the fighter must be among the targets offered. In the command stage, naming
// a living enemy is a quick Attack with no target stage between. Naming a hero there, or anyone
// while a list is open, does nothing.
PickerAnswer choose_target(BattleScreen& screen, std::uint32_t actor, FighterRef to,
                           const View& view, const std::vector<FighterRef>& targets) {
    const PickStage& stage = screen.picker.stage;
    if (stage.kind == SK::Target) {
        if (std::find(targets.begin(), targets.end(), to) == targets.end()) return nothing;
        // stage refers into the picker, and commit_pick overwrites it on the way, so the aim is
        // copied out first.
        const Aim aim = stage.aim;
        return complete(screen, actor, aim, to);
    }
    if (stage.kind == SK::Commands && to.side == Side::Enemy && to.slot < view.enemies.size() &&
        view.enemies[to.slot].hp > 0) {
        return complete(screen, actor, Aim{}, to);
    }
    return nothing;
}

// Acts on the row or target under the menu's cursor, so the menu must have been built from the
// picker's present stage.
PickerAnswer confirm_pick(BattleScreen& screen, const View& view, const PickMenu& menu) {
    Picker& p = screen.picker;
    const std::uint32_t actor = menu.actor;
    const std::size_t c = menu.cursor;
    if (p.stage.kind == SK::Target) {
        if (c >= menu.targets.size()) return nothing;
        return choose_target(screen, actor, menu.targets[c], view, menu.targets);
    }
    // This also guards skills[c] and items[c] below, since a list menu has one row per skill or
    // item, in the same order.
    if (c >= menu.rows.size() || !menu.rows[c].enabled) return nothing;
    if (p.stage.kind == SK::Commands) {
        // The case numbers are the row positions set in picker_menu, 0 for Attack to 4 for Flee,
        // so the two must change together.
        switch (c) {
            case 0:
                return aim_command(screen, actor, Aim{}, TargetKind::Enemy, std::nullopt, view);
            case 1:
            case 2:
                p.stage = PickStage{};
                p.stage.kind = SK::List;
                p.stage.list = c == 1 ? MenuKind::Skills : MenuKind::Items;
                return nothing;
            case 3:
                return commit_pick(screen, actor, Pick{Pick::Kind::Defend});
            default:
                // Flee ends the party's picking at once with this hero's Flee alone.
                p.sent = true;
                // The picks of earlier heroes stay in the picker but are not part of this answer.
                return PickerAnswer{
                    PickerAnswer::Kind::Round, p.round, {PickEntry{actor, Pick{Pick::Kind::Flee}}}};
        }
    }
    if (p.stage.list == MenuKind::Skills) {
        const SkillView& skill = view.heroes[actor].skills[c];
        // The row goes along as the way back, so leaving the target stage lands on the same skill.
        return aim_command(screen, actor, Aim{Aim::Kind::Skill, skill.id}, skill.target,
                           std::pair{MenuKind::Skills, c}, view);
    }
    const ItemView& item = view.items[c];
    return aim_command(screen, actor, Aim{Aim::Kind::Item, item.id}, item.target,
                       std::pair{MenuKind::Items, c}, view);
}

void go_back(Picker& p) {
    switch (p.stage.kind) {
        case SK::Commands:
            if (p.at == 0) return;
            // Popping the pick along with the step back also returns its item: if hero 0 took the
            // last one, remaining goes from 0 back to 1.
            --p.at;
            if (!p.picks.empty()) p.picks.pop_back();
            to_commands(p, 0);
            return;
        case SK::List:
            // Lands on the command row that opened the list: 2 for Item, 1 for Skill.
            to_commands(p, p.stage.list == MenuKind::Items ? 2 : 1);
            return;
        case SK::Target:
            if (p.stage.from) {
                // Copied out before the next line resets the stage, which clears from.
                const auto [kind, cursor] = *p.stage.from;
                p.stage = PickStage{};
                p.stage.kind = SK::List;
                p.stage.list = kind;
                p.stage.cursor = cursor;
            } else {
                to_commands(p, 0);
            }
            return;
    }
}

void move_cursor(Picker& p, IK key, std::size_t n) {
    std::size_t& c = p.stage.cursor;
    // Moves without wrapping: a step outside 0 to n - 1 leaves the cursor alone. The sum is signed
    // so that 1 - 3 is seen as negative.
    const auto take = [&](std::int64_t next) {
        if (next >= 0 && static_cast<std::size_t>(next) < n) c = static_cast<std::size_t>(next);
    };
    const auto ci = static_cast<std::int64_t>(c);
    switch (p.stage.kind) {
        case SK::Commands:
            // The commands form columns of three, rows 0 to 2 and 3 to 4. Down from 2 stays put
            // instead of running into 3, and Right goes from 1 to 4, but from 2 it would reach 5
            // and is refused.
            if (key == IK::Up && c % 3 != 0) take(ci - 1);
            if (key == IK::Down && c % 3 != 2) take(ci + 1);
            if (key == IK::Left) take(ci - 3);
            if (key == IK::Right) take(ci + 3);
            return;
        case SK::List:
            if (key == IK::Up) take(ci - 1);
            if (key == IK::Down) take(ci + 1);
            return;
        case SK::Target:
            if (n == 0) return;
            // Targets wrap around. Adding n before taking 1 keeps the unsigned value from going
            // below zero: with 3 targets, Up from 0 gives (0 + 3 - 1) % 3 = 2.
            c = (key == IK::Up || key == IK::Left) ? (c + n - 1) % n : (c + 1) % n;
            return;
    }
}

}  // namespace

// Builds the menu afresh from the picker and the view, changing neither. It gives none once the
// round is sent, the order is used up, or the next hero is not in the view; that last check guards
// the hero lookup below.
std::optional<PickMenu> picker_menu(const BattleScreen& screen, const View& view) {
    const Picker& p = screen.picker;
    if (p.sent || p.at >= p.order.size() || p.order[p.at] >= view.heroes.size()) {
        return std::nullopt;
    }
    PickMenu menu;
    menu.actor = p.order[p.at];
    menu.cursor = p.stage.cursor;
    const FighterView& actor = view.heroes[menu.actor];
    switch (p.stage.kind) {
        case SK::Commands: {
            bool enemy_up = false;
            for (const FighterView& e : view.enemies) enemy_up = enemy_up || e.hp > 0;
            bool item_left = false;
            for (const ItemView& item : view.items) item_left = item_left || remaining(p, item) > 0;
            menu.rows = {{"Attack", "", enemy_up},
                         {"Skill", "", !actor.skills.empty()},
                         {"Item", "", item_left},
                         {"Defend", "", true},
                         {"Flee", "", view.can_flee}};
            menu.prompt = fmt::format("What will {} do?", actor.name);
            menu.back = p.at > 0;
            menu.kind = MenuKind::Commands;
            break;
        }
        case SK::List:
            menu.back = true;
            menu.kind = p.stage.list;
            if (p.stage.list == MenuKind::Skills) {
                for (const SkillView& s : actor.skills) {
                    menu.rows.push_back({s.name, s.cost >= 1 ? fmt::format("{} MP", s.cost) : "",
                                         actor.mp >= s.cost});
                }
                if (menu.cursor < actor.skills.size()) {
                    menu.prompt = actor.skills[menu.cursor].description;
                }
            } else {
                for (const ItemView& item : view.items) {
                    const std::int64_t left = remaining(p, item);
                    menu.rows.push_back({item.name, fmt::format("x{}", left), left > 0});
                }
                if (menu.cursor < view.items.size()) {
                    menu.prompt = fmt::format("Use {}.", view.items[menu.cursor].name);
                }
            }
            break;
        case SK::Target: {
            menu.prompt = "Choose a target.";
            menu.back = true;
            menu.kind = MenuKind::Target;
            // Must use the same listing as aim_command, since the cursor is a position in it.
            menu.targets = candidates(p.stage.ally ? TargetKind::Ally : TargetKind::Enemy, view);
            break;
        }
    }
    return menu;
}

PickerAnswer picker_input(BattleScreen& screen, const PickerInput& input, double now) {
    // Written as a negated >= so that a NaN time is refused too.
    if (!screen.open || !(now >= screen.play.idle)) return nothing;
    if (screen.end) {
        const bool closes = input.kind == IK::Confirm || input.kind == IK::Continue;
        if (!closes || !(now >= screen.end->first) || screen.done) return nothing;
        // Makes the closing answer go out once, however often the key is pressed.
        screen.done = true;
        return PickerAnswer{PickerAnswer::Kind::Done, 0, {}};
    }
    const View view = latest_view(screen);
    if (!view.choosing) return nothing;
    const auto menu = picker_menu(screen, view);
    if (!menu) return nothing;
    Picker& p = screen.picker;
    switch (input.kind) {
        case IK::Row: {
            if (p.stage.kind == SK::Target || input.index >= menu->rows.size()) return nothing;
            p.stage.cursor = input.index;
            // confirm_pick reads the menu's own copy of the cursor, so the menu is built again
            // after the move. A disabled row still gets the cursor but is not carried out.
            const auto rebuilt = picker_menu(screen, view);
            return rebuilt ? confirm_pick(screen, view, *rebuilt) : nothing;
        }
        case IK::Confirm:
            return confirm_pick(screen, view, *menu);
        case IK::Enemy:
        case IK::Hero: {
            const Side side = input.kind == IK::Enemy ? Side::Enemy : Side::Hero;
            // A wider index would be cut to another slot by the cast below: 4294967296 would
            // become 0.
            if (input.index > std::numeric_limits<std::uint32_t>::max()) return nothing;
            return choose_target(screen, menu->actor,
                                 FighterRef{side, static_cast<std::uint32_t>(input.index)}, view,
                                 menu->targets);
        }
        case IK::Back:
        case IK::Cancel:
            go_back(p);
            return nothing;
        case IK::Continue:
            return nothing;
        case IK::Up:
        case IK::Down:
        case IK::Left:
        case IK::Right:
            move_cursor(p, input.kind,
                        p.stage.kind == SK::Target ? menu->targets.size() : menu->rows.size());
            return nothing;
    }
    return nothing;
}

}  // namespace morva::kit_rpg
