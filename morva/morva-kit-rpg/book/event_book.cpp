/*
 * Compiles a tile map's events, page by page, into the book. Conditions are read first and write
 * their issues straight into the book; commands follow and hand theirs back to be appended, so a
 * page's condition issues come before its command issues. The press prompt is worked out last,
 * from the commands that survived.
 */
#include "morva/morva-kit-rpg/book/event_book.h"

#include <fmt/format.h>

#include "morva/morva-kit-rpg/book/command_reader.h"
#include "morva/morva-kit-rpg/book/page_conditions.h"

namespace morva::kit_rpg {
namespace {

/// The press pill: the page's own prompt, "Talk" before a spoken text, else "Check"; none
/// for a page that is no press page or has no command left.
std::string press_prompt_of(const tilemap::EventPage& page, const CompiledPage& compiled) {
    if (page.trigger != Trigger::press || compiled.commands.empty()) return {};
    if (page.prompt) return *page.prompt;
    // The empty check above makes front() valid. Only the first surviving command counts, so a
    // page that heals first and speaks later says "Check".
    const rpg::EventCommand& first = compiled.commands.front();
    if (first.kind == rpg::CommandKind::Text && !first.speaker.empty()) return "Talk";
    return "Check";
}

}  // namespace

void compile_map_events(const tilemap::TileMap& map, EventBook& book) {
    std::vector<CompiledEvent> events;
    events.reserve(map.events.size());
    for (const tilemap::MapEventDef& event : map.events) {
        CompiledEvent compiled{event.id, event.x, event.y, {}};
        compiled.pages.reserve(event.pages.size());
        for (std::size_t p = 0; p < event.pages.size(); ++p) {
            const tilemap::EventPage& page = event.pages[p];
            const std::string path =
                fmt::format("maps/{}.json: events[{}].pages[{}]", map.id, event.id, p);
            CompiledPage out;
            out.conditions =
                read_page_conditions(page.conditions, fmt::format("{}.conditions", path), book.issues);
            ReadCommands read = read_event_commands(page.commands, fmt::format("{}.commands", path));
            out.commands = std::move(read.commands);
            for (auto& issue : read.issues) book.issues.push_back(std::move(issue));
            // Must follow the move into out.commands: with that list still empty, a press page
            // would get no prompt.
            out.prompt = press_prompt_of(page, out);
            out.sprite = page.sprite;
            out.trigger = page.trigger;
            out.solid = page.solid;
            // A page is kept even when none of its commands survived, so its index here still
            // matches the one in the issue paths.
            compiled.pages.push_back(std::move(out));
        }
        events.push_back(std::move(compiled));
    }
    book.maps.insert_or_assign(map.id, std::move(events));
}

}  // namespace morva::kit_rpg
