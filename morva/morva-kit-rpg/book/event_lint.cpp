/*
 * Checks a compiled book against the known rows and returns the findings, leaving the book as it
 * was. Compile issues come first, then each page goes through lint_page, which looks up names in
 * the conditions, then names in the commands, and last judges parallel pages. Commands are
 * flattened beforehand, so those inside the branches of a choice are checked like the rest.
 */
#include "morva/morva-kit-rpg/book/event_lint.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-kit-rpg/book/command_reader.h"

namespace morva::kit_rpg {
namespace {

using rpg::CommandKind;
using rpg::EventCommand;

// With "item", "potoin" and "items" the message reads: item "potoin", which no [[items]] row has.
void unknown(Issues& out, std::string_view path, std::string_view what, std::string_view id,
             std::string_view table) {
    push_issue(out, path, fmt::format("{} \"{}\", which no [[{}]] row has", what, id, table));
}

/// The commands a parallel page skips: they need the player's attention.
bool skipped_in_parallel(const EventCommand& c) {
    return c.kind == CommandKind::Text || c.kind == CommandKind::Choice ||
           c.kind == CommandKind::Battle || c.kind == CommandKind::Shop ||
           c.kind == CommandKind::Inn;
}

/// The commands that make a parallel page wait (the skipped ones never do).
bool waits_in_parallel(const EventCommand& c) {
    // A Move counts only when its own wait is set; otherwise the page does not pause for the walk.
    return c.kind == CommandKind::Wait || c.kind == CommandKind::Script ||
           (c.kind == CommandKind::Move && c.wait);
}

// Flag and Var conditions pass without a lookup, since KnownRows has no table for them.
void lint_page(const CompiledPage& page, const std::string& path, const KnownRows& known,
               Issues& out) {
    const std::string conditions = fmt::format("{}.conditions", path);
    for (const PageCondition& condition : page.conditions) {
        if (condition.kind == PageCondition::Kind::PartyHas && !known.hero(condition.name)) {
            unknown(out, conditions, "hero", condition.name, "heroes");
        } else if (condition.kind == PageCondition::Kind::Item && !known.item(condition.name)) {
            unknown(out, conditions, "item", condition.name, "items");
        }
    }
    const std::string commands = fmt::format("{}.commands", path);
    // These pointers lead into page.commands, so they hold only while the page lives and its lists
    // stay unchanged.
    const std::vector<const EventCommand*> all = flatten_commands(page.commands);
    for (const EventCommand* c : all) {
        switch (c->kind) {
            case CommandKind::GiveItem:
            case CommandKind::TakeItem:
                if (!known.item(c->item)) unknown(out, commands, "item", c->item, "items");
                break;
            case CommandKind::Shop:
                // Each missing entry gets its own issue, so an unknown id listed twice is reported
                // twice.
                for (const std::string& item : c->items) {
                    if (!known.item(item)) unknown(out, commands, "item", item, "items");
                }
                break;
            case CommandKind::Recruit:
            case CommandKind::Dismiss:
                if (!known.hero(c->hero)) unknown(out, commands, "hero", c->hero, "heroes");
                break;
            case CommandKind::Battle:
                if (!known.troop(c->troop)) unknown(out, commands, "troop", c->troop, "troops");
                break;
            default:
                break;
        }
    }
    if (page.trigger != Trigger::parallel) return;
    const auto has = [&](auto test) {
        return std::any_of(all.begin(), all.end(), [&](const EventCommand* c) { return test(*c); });
    };
    if (has(skipped_in_parallel)) {
        push_issue(out, path, "a parallel page skips text, choices, battles, shops and inns");
    }
    // Independent of the test above: a parallel page holding just a Text gets both issues. A page
    // with no commands gets this one too, because any_of is false on an empty list.
    if (!has(waits_in_parallel)) {
        push_issue(out, path, "a parallel page with no wait repeats every tick; add a wait");
    }
}

}  // namespace

Issues lint_event_book(const EventBook& book, const KnownRows& known) {
    // A copy, because the book is const and the lint's own findings are appended behind the
    // compile issues.
    Issues out = book.issues;
    for (const auto& [map, events] : book.maps) {
        for (const CompiledEvent& event : events) {
            for (std::size_t p = 0; p < event.pages.size(); ++p) {
                lint_page(event.pages[p],
                          fmt::format("maps/{}.json: events[{}].pages[{}]", map, event.id, p),
                          known, out);
            }
        }
    }
    return out;
}

}  // namespace morva::kit_rpg
