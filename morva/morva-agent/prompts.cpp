#include "morva/morva-agent/prompts.h"

#include <fmt/format.h>

#include "lib/base/text.h"

namespace morva::agent {

namespace {

bool equal_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Unicode white space dropped from the start only.
std::string_view trim_start(std::string_view text) {
    const std::string_view both = base::trim_white_space(text);
    if (both.empty()) return both;
    return text.substr(static_cast<std::size_t>(both.data() - text.data()));
}

constexpr std::string_view k_view_rules =
    "A game's view is fixed by its template. When the description is a 2D game (2D, pixel art, "
    "retro, side-scrolling, a platformer, top-down or overhead), pick a 2D template: "
    "platformer-2d for one seen from the side, topdown-2d for one seen from above. When it is an "
    "RPG (an RPG or JRPG, turn-based battles, a party of heroes who level up, or a quest or story "
    "adventure with towns and dungeons), pick rpg-2d. When it is about running a place with "
    "workers (a colony, a base, a shelter or vault, a shop or cafe with staff, a station, "
    "managing or building up rooms), pick management-2d.";

}  // namespace

std::string new_game_prompt(std::string_view about, std::span<const TemplateChoice> templates) {
    std::string list;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (i > 0) list += '\n';
        list += fmt::format("- {}: {}", templates[i].first, templates[i].second);
    }
    return fmt::format(
        "The creator wants a new game:\n\n{}\n\nPick the template closest to it:\n{}\n\n{}\n\n"
        "Do not edit anything yet. Reply with the plan only. Its first line must be "
        "`Template: <name>`. Then, in at most 12 lines: Rules, Roles, Map and Win.",
        about, list, k_view_rules);
}

std::expected<Plan, std::string> parse_plan(std::string_view answer,
                                            std::span<const TemplateChoice> templates) {
    const std::string_view text = trim_start(answer);
    const std::size_t end = text.find('\n');
    const std::string_view first =
        base::trim_white_space(end == std::string_view::npos ? text : text.substr(0, end));
    const std::string_view rest =
        end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    constexpr std::string_view k_label = "Template:";
    if (first.size() < k_label.size() || !first.starts_with(k_label)) {
        return std::unexpected(std::string("no Template: line"));
    }
    const std::string_view name = base::trim_white_space(first.substr(k_label.size()));
    for (const TemplateChoice& choice : templates) {
        if (equal_ascii_case(choice.first, name)) {
            return Plan{choice.first, std::string(base::trim_white_space(rest))};
        }
    }
    return std::unexpected(fmt::format("unknown template {}", name));
}

std::string build_prompt(std::string_view template_name, std::string_view plan,
                         const std::optional<std::string>& changes) {
    std::string out = fmt::format(
        "The package is now a copy of the `{}` template. Build this plan on it with the tovlen "
        "tools:\n\n{}\n",
        template_name, plan);
    if (changes) out += fmt::format("\nThe creator changed the plan:\n\n{}\n", *changes);
    out += fmt::format("\n{}\n", BUILD_GUIDANCE);
    out += "\nRun validate, then playtest, before you say you are done.";
    return out;
}

std::string fix_prompt(std::uint32_t round, std::uint32_t rounds, std::string_view report) {
    return fmt::format(
        "The checks failed (fix round {} of {}). Fix only these problems, then run validate and "
        "playtest again:\n\n{}\n\nA validate warning names what to use instead. {}",
        round, rounds, report, BUILD_GUIDANCE);
}

std::string say_prompt(std::string_view creator, std::string_view text,
                       std::span<const dravo::agent::AboutWire> about) {
    namespace ab = dravo::agent::about;
    std::string out = fmt::format("{} says:\n\n{}", creator, text);
    for (const dravo::agent::AboutWire& item : about) {
        out += "\n\n";
        if (const auto* entity = std::get_if<ab::Entity>(&item)) {
            out += fmt::format(
                "They are asking about {} (scene id `{}`). Start with `get_entity` on it.",
                entity->name, entity->id);
        } else if (const auto* error = std::get_if<ab::Error>(&item)) {
            out += "The error:\n" + error->text;
        } else {
            const auto& image = std::get<ab::Image>(item);
            out += fmt::format(
                "They attached the image `{}` ({}x{} pixels); it is in the game's images now. "
                "Look at it with `view_image` before using it: for a sprite sheet, find its frame "
                "size there (`view_image` with `frame` draws the grid) and what each row shows.",
                image.path, image.width, image.height);
        }
    }
    return out;
}

}  // namespace morva::agent
