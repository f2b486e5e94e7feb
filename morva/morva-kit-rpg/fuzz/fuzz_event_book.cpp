// Page JSON of any shape, as the pages of one event on a small map, through the map reader,
// the event book's compiler and the lint; and the same value straight into the command and
// condition readers. No crash; every issue has a path under the map file, and the commands
// kept are never more than the values read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-kit-rpg/book/command_reader.h"
#include "morva/morva-kit-rpg/book/event_book.h"
#include "morva/morva-kit-rpg/book/event_lint.h"
#include "morva/morva-kit-rpg/book/page_conditions.h"
#include "morva/morva-tilemap/read.h"

namespace {

using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

// Ids of an even length count as rows of every table.
bool known(std::string_view id) { return id.size() % 2 == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto pages = dravo::package::parse_json_value("pages.json", text);
    if (!pages) return 0;

    if (const DataList* list = pages->as_list()) {
        const auto read = morva::kit_rpg::read_event_commands(*list, "p");
        if (read.commands.size() > list->size()) std::abort();
        (void)morva::kit_rpg::flatten_commands(read.commands);
    }
    dravo::package::Issues condition_issues;
    (void)morva::kit_rpg::read_page_conditions(*pages, "c", condition_issues);

    DataMap event{{"id", DataValue("e")}, {"pages", *pages}, {"x", DataValue(1.0)},
                  {"y", DataValue(1.0)}};
    const DataValue map(DataMap{{"events", DataValue(DataList{DataValue(std::move(event))})},
                                {"size", DataValue(DataList{DataValue(4.0), DataValue(4.0)})}});
    auto read = morva::tilemap::parse_map_file("town", map);
    if (!read) return 0;
    morva::kit_rpg::EventBook book;
    morva::kit_rpg::compile_map_events(read->map, book);
    const auto issues = morva::kit_rpg::lint_event_book(book, {known, known, known});
    if (issues.size() < book.issues.size()) std::abort();
    for (const auto& issue : issues) {
        if (!issue.path.starts_with("maps/town.json: events[e].pages[")) std::abort();
    }
    return 0;
}
