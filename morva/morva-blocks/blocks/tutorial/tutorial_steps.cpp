#include "morva/morva-blocks/blocks/tutorial/tutorial_steps.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

constexpr std::size_t most_steps = 7;
constexpr double most_seconds = 3600;
constexpr float most_coordinate = 100000;

constexpr std::string_view regions[] = {"status", "objective", "currency", "minimap"};
constexpr std::string_view menu_kinds[] = {"inventory", "shop", "crafting", "choice",
                                           "dialog",    "list", "confirm",  "panel"};

// A `kind:name` text split at its first colon, both parts trimmed.
std::pair<std::string_view, std::string_view> split_kind(std::string_view text) {
    text = base::trim_white_space(text);
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {text, {}};
    return {base::trim_white_space(text.substr(0, colon)),
            base::trim_white_space(text.substr(colon + 1))};
}

template <typename Number>
std::optional<Number> read_number(std::string_view text) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return number;
}

std::string needs_name(std::string_view kind) {
    return fmt::format("\"{}:\" needs a name after the colon", kind);
}

std::expected<StepPointer, std::string> read_point(std::string_view text) {
    const auto [kind, name] = split_kind(text);
    StepPointer point;
    point.name = name;
    if (kind.empty()) return point;
    const std::pair<std::string_view, PointKind> named[] = {{"action", PointKind::action},
                                                            {"item", PointKind::item},
                                                            {"entity", PointKind::entity},
                                                            {"menu_item", PointKind::menu_item}};
    for (const auto& [word, pointer] : named) {
        if (kind != word) continue;
        if (name.empty()) return std::unexpected(needs_name(kind));
        point.kind = pointer;
        return point;
    }
    if (kind == "region") {
        for (std::size_t i = 0; i < std::size(regions); ++i) {
            if (regions[i] != name) continue;
            point.kind = PointKind::region;
            point.region = static_cast<std::uint8_t>(i);
            return point;
        }
        return std::unexpected(
            fmt::format("\"{}\" is no region; use status, objective, currency or minimap", name));
    }
    if (kind == "position") {
        std::size_t count = 0;
        std::size_t start = 0;
        bool ok = true;
        while (ok) {
            const std::size_t comma = name.find(',', start);
            const auto number =
                read_number<float>(base::trim_white_space(name.substr(start, comma - start)));
            ok = number && std::isfinite(*number) && std::fabs(*number) <= most_coordinate &&
                 count < 3;
            if (ok) point.position[count++] = *number;
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (!ok || count != 3)
            return std::unexpected(fmt::format("\"position:{}\" needs x,y,z numbers", name));
        point.kind = PointKind::position;
        return point;
    }
    return std::unexpected(fmt::format(
        "\"{}\" is no pointer; use action, item, region, entity, position or menu_item", kind));
}

std::expected<StepUntil, std::string> read_until(std::string_view text) {
    const auto [kind, name] = split_kind(text);
    StepUntil until;
    until.name = name;
    if (kind.empty()) return std::unexpected(std::string("every step needs an `until`"));
    const std::pair<std::string_view, UntilKind> named[] = {
        {"action", UntilKind::action}, {"zone", UntilKind::zone}, {"equip", UntilKind::equip}};
    for (const auto& [word, condition] : named) {
        if (kind != word) continue;
        if (name.empty()) return std::unexpected(needs_name(kind));
        until.kind = condition;
        return until;
    }
    if (kind == "event") {
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
            return std::unexpected(fmt::format("\"event:{}\" needs <block>.<Event>", name));
        until.kind = UntilKind::event;
        until.block = name.substr(0, dot);
        until.event = name.substr(dot + 1);
        return until;
    }
    if (kind == "menu") {
        for (std::string_view menu : menu_kinds) {
            if (menu != name) continue;
            until.kind = UntilKind::menu;
            return until;
        }
        return std::unexpected(
            fmt::format("\"{}\" is no menu kind; use {}", name, fmt::join(menu_kinds, ", ")));
    }
    if (kind == "seconds") {
        const auto seconds = read_number<double>(name);
        if (!seconds || !(*seconds > 0) || *seconds > most_seconds)
            return std::unexpected(
                fmt::format("\"seconds:{}\" needs 0 to {} seconds", name, most_seconds));
        until.kind = UntilKind::seconds;
        until.seconds = *seconds;
        return until;
    }
    if (kind == "script" && name.empty()) {
        until.kind = UntilKind::script;
        return until;
    }
    return std::unexpected(fmt::format(
        "\"{}\" is no condition; use action, zone, event, menu, equip, seconds or script", kind));
}

}  // namespace

std::expected<TutorialStep, StepFault> read_tutorial_step(const TutorialStepRow& row) {
    TutorialStep step;
    step.text = row.text;
    step.desktop = row.desktop;
    auto point = read_point(row.point);
    if (!point) return std::unexpected(StepFault{"point", std::move(point.error())});
    step.point = std::move(*point);
    auto until = read_until(row.until);
    if (!until) return std::unexpected(StepFault{"until", std::move(until.error())});
    step.until = std::move(*until);
    step.skip_after = row.skip_after;
    return step;
}

std::vector<TutorialStep> tutorial_steps_of(std::span<const TutorialStepRow> step_rows,
                                            std::string_view tutorial) {
    std::vector<TutorialStep> steps;
    for (const TutorialStepRow& row : step_rows) {
        if (row.tutorial != tutorial) continue;
        if (auto step = read_tutorial_step(row)) steps.push_back(std::move(*step));
    }
    return steps;
}

std::vector<float> position_numbers(std::string_view text) {
    std::vector<float> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const auto number = read_number<float>(text.substr(start, comma - start));
        if (number && std::isfinite(*number) && std::fabs(*number) <= most_coordinate)
            numbers.push_back(*number);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return numbers;
}

std::vector<Tutorial> read_tutorials(std::span<const TutorialRow> tutorial_rows,
                                     std::span<const TutorialStepRow> step_rows) {
    std::vector<Tutorial> tutorials;
    for (const TutorialRow& row : tutorial_rows) {
        Tutorial tutorial{row.id, {}};
        tutorial.steps = tutorial_steps_of(step_rows, tutorial.id);
        tutorials.push_back(std::move(tutorial));
    }
    return tutorials;
}

std::vector<TutorialRow> tutorial_rows(const BlockConfig& tutorial) {
    return records_named<TutorialRow>(tutorial, "tutorial");
}

std::vector<TutorialStepRow> tutorial_step_rows(const BlockConfig& tutorial) {
    return records_named<TutorialStepRow>(tutorial, "tutorial_steps");
}

Issues check_tutorial_rows(std::string_view table, std::span<const ValueList> rows) {
    return check_plain_id_rows(table, rows, "tutorial");
}

void check_tutorial_settings(std::span<BlockConfig> configs,
                             std::span<const dravo::package::BlockPin>, Issues& problems, Issues&) {
    const BlockConfig* config = find_config(configs, "tutorial");
    if (!config) return;
    const std::vector<TutorialStepRow> step_rows = tutorial_step_rows(*config);
    std::vector<std::string> ids;
    for (const TutorialRow& row : tutorial_rows(*config)) ids.push_back(row.id);

    auto needs_block = [&](std::string_view what, std::string_view block) {
        return fmt::format("{} needs the {} block; add [blocks.{}]", what, block, block);
    };
    for (std::size_t i = 0; i < step_rows.size(); ++i) {
        const TutorialStepRow& row = step_rows[i];
        const std::string path = fmt::format("{}: tutorial_steps[{}]", manifest_name, i);
        if (!holds_text(ids, row.tutorial)) {
            problems.push_back(
                {path + ".tutorial",
                 fmt::format("tutorial \"{}\" has no [[tutorial]] entry", row.tutorial)});
        }
        if (base::trim_white_space(row.text).empty())
            problems.push_back({path + ".text", "a step needs text"});
        auto step = read_tutorial_step(row);
        if (!step) {
            problems.push_back({path + "." + step.error().field, step.error().message});
            continue;
        }
        const StepUntil& until = step->until;
        if (until.kind == UntilKind::zone && !find_config(configs, "zone")) {
            problems.push_back({path + ".until", needs_block("a zone condition", "zone")});
        } else if (until.kind == UntilKind::equip && !find_config(configs, "inventory")) {
            problems.push_back({path + ".until", needs_block("an equip condition", "inventory")});
        } else if (until.kind == UntilKind::event) {
            const BlockConfig* block = find_config(configs, until.block);
            if (until.block == "tutorial") {
                problems.push_back(
                    {path + ".until",
                     fmt::format("\"event:tutorial.{}\" would wait on the tutorial itself",
                                 until.event)});
            } else if (!block) {
                problems.push_back(
                    {path + ".until", fmt::format("no loaded block \"{}\"; add [blocks.{}]",
                                                  until.block, until.block)});
            } else {
                std::vector<std::string_view> events;
                bool declared = false;
                for (const EventDecl& event : block->descriptor.events) {
                    events.push_back(event.name);
                    declared = declared || event.name == until.event;
                }
                if (!declared) {
                    problems.push_back(
                        {path + ".until",
                         fmt::format("the {} block has no event \"{}\"; it has {}", until.block,
                                     until.event, fmt::join(events, ", "))});
                }
            }
        }
        if (step->point.kind == PointKind::item && !find_config(configs, "inventory"))
            problems.push_back({path + ".point", "an item pointer needs the inventory block"});
    }

    for (std::size_t t = 0; t < ids.size(); ++t) {
        std::size_t count = 0;
        for (const TutorialStepRow& row : step_rows) count += row.tutorial == ids[t] ? 1 : 0;
        if (count >= 1 && count <= most_steps) continue;
        problems.push_back({fmt::format("{}: tutorial[{}]", manifest_name, t),
                            fmt::format("tutorial \"{}\" has {} steps; give it 1 to {}", ids[t],
                                        count, most_steps)});
    }

    const std::string auto_id = auto_tutorial(tutorial_settings_table().read(config->settings));
    if (!auto_id.empty() && auto_id != "intro" && !holds_text(ids, auto_id)) {
        problems.push_back(
            {fmt::format("{}: blocks.tutorial.settings.auto", manifest_name),
             fmt::format("auto names \"{}\", which no [[tutorial]] entry has", auto_id)});
    }
}

}  // namespace morva::blocks
