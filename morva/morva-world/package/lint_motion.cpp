// The handler motion rules of the lint: server code that moves, freezes, pushes or teleports a
// player, or switches a MoveModifier, from an event handler or a timer. Such effects reach the
// player's own screen a round trip late; each finding names the predicted alternative.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "morva/morva-world/package/lint.h"

namespace morva::world::package {

namespace {

using Tokens = std::vector<LintToken>;

/// The region kinds, by what opens them.
enum RegionKind : std::uint8_t {
    zone_enter = 0,
    fast_timer = 1,  // World.system and task.every at short intervals
    slow_timer = 2,
    action_handler = 3,
    cast_handler = 4,
    use_handler = 5,
    emote_handler = 6,
};

struct Region {
    std::uint8_t kind = 0;
    /// The token of the handler's player parameter (handler kinds only).
    std::optional<std::size_t> player;
    std::size_t first = 0;
    std::size_t end = 0;
};

/// The names the script binds to each block module.
struct ModuleNames {
    std::vector<std::string_view> controller, zone, abilities, movement, inventory, emotes;
};

bool name_in(const LintToken& token, const std::vector<std::string_view>& names) {
    return token.kind == LintKind::Name &&
           std::find(names.begin(), names.end(), token.text) != names.end();
}

/// Every name N that the tokens bind as `N = require("module")` or `N = require "module"`.
std::vector<std::string_view> names_bound_to(const Tokens& tokens, std::string_view module) {
    std::vector<std::string_view> names;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i + 3 < n; ++i) {
        if (tokens[i].kind != LintKind::Name || !tokens[i + 1].is_symbol('=') ||
            !tokens[i + 2].is_name("require")) {
            continue;
        }
        const bool direct = tokens[i + 3].is_string(module);
        const bool called =
            i + 4 < n && tokens[i + 3].is_symbol('(') && tokens[i + 4].is_string(module);
        if (direct || called) names.push_back(tokens[i].text);
    }
    return names;
}

bool opens_bracket(const LintToken& t) {
    return t.is_symbol('(') || t.is_symbol('[') || t.is_symbol('{');
}
bool closes_bracket(const LintToken& t) {
    return t.is_symbol(')') || t.is_symbol(']') || t.is_symbol('}');
}

/// Whether the tokens at `index` call World.set whose first string argument after the first
/// comma (at the call's own bracket depth) is `component`.
bool is_world_set_call(const Tokens& tokens, std::size_t index, std::string_view component) {
    const std::size_t n = tokens.size();
    if (index + 3 >= n || !tokens[index].is_name("World") || !tokens[index + 1].is_symbol('.') ||
        !tokens[index + 2].is_name("set") || !tokens[index + 3].is_symbol('(')) {
        return false;
    }
    std::size_t parens = 1;
    std::size_t depth = 1;
    std::size_t commas = 0;
    for (std::size_t j = index + 4; j < n; ++j) {
        const LintToken& t = tokens[j];
        if (t.is_symbol('(')) ++parens;
        if (t.is_symbol(')') && --parens == 0) return false;
        if (opens_bracket(t)) {
            ++depth;
        } else if (closes_bracket(t)) {
            if (depth > 0) --depth;
        } else if (depth == 1 && t.is_symbol(',')) {
            ++commas;
        } else if (depth == 1 && commas > 0 && t.kind == LintKind::String) {
            return t.text == component;
        }
    }
    return false;
}

/// The index of the ")" that matches the "(" at `open`, counting parentheses; `n` unmatched.
std::size_t matching_paren(const Tokens& tokens, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t j = open; j < tokens.size(); ++j) {
        if (tokens[j].is_symbol('(')) ++depth;
        if (tokens[j].is_symbol(')') && --depth == 0) return j;
    }
    return tokens.size();
}

bool is_block_opener(const LintToken& t) {
    return t.is_name("if") || t.is_name("do") || t.is_name("repeat") || t.is_name("function");
}

/// The end (exclusive) of the function whose "function" token is at `start`.
std::size_t function_end(const Tokens& tokens, std::size_t start) {
    std::size_t depth = 0;
    for (std::size_t j = start; j < tokens.size(); ++j) {
        if (is_block_opener(tokens[j])) {
            ++depth;
        } else if (tokens[j].is_name("end") || tokens[j].is_name("until")) {
            if (depth > 0 && --depth == 0) return j + 1;
        }
    }
    return tokens.size();
}

/// The "function" token of the first definition of `name` ("function name" or
/// "name = function"), if any.
std::optional<std::size_t> function_defining(const Tokens& tokens, std::string_view name) {
    const std::size_t n = tokens.size();
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (tokens[j].is_name("function") && tokens[j + 1].is_name(name)) return j;
        if (j + 2 < n && tokens[j].is_name(name) && tokens[j + 1].is_symbol('=') &&
            tokens[j + 2].is_name("function")) {
            return j + 2;
        }
    }
    return std::nullopt;
}

/// "name . member ( function ( P": the index of P, when the pattern holds at i.
std::optional<std::size_t> handler_player(const Tokens& tokens, std::size_t i,
                                          const std::vector<std::string_view>& names,
                                          std::string_view member) {
    if (i + 6 >= tokens.size() || !name_in(tokens[i], names) || !tokens[i + 1].is_symbol('.') ||
        !tokens[i + 2].is_name(member) || !tokens[i + 3].is_symbol('(') ||
        !tokens[i + 4].is_name("function") || !tokens[i + 5].is_symbol('(') ||
        tokens[i + 6].kind != LintKind::Name) {
        return std::nullopt;
    }
    return i + 6;
}

bool reads_member(const Tokens& tokens, std::size_t i, std::string_view table,
                  std::string_view member) {
    return i + 2 < tokens.size() && tokens[i].is_name(table) && tokens[i + 1].is_symbol('.') &&
           tokens[i + 2].is_name(member);
}

bool reads_member(const Tokens& tokens, std::size_t i, const std::vector<std::string_view>& names,
                  std::string_view member) {
    return i + 2 < tokens.size() && name_in(tokens[i], names) && tokens[i + 1].is_symbol('.') &&
           tokens[i + 2].is_name(member);
}

/// The kind of region opened at token i and its player parameter, if a pattern matches.
std::optional<std::pair<std::uint8_t, std::optional<std::size_t>>> region_kind_at(
    const Tokens& tokens, std::size_t i, const ModuleNames& names) {
    const std::size_t n = tokens.size();
    if (reads_member(tokens, i, names.zone, "onEnter")) return {{zone_enter, std::nullopt}};
    if (reads_member(tokens, i, "Players", "onAction")) {
        if (i + 8 < n && tokens[i + 4].kind == LintKind::String && tokens[i + 5].is_symbol(',') &&
            tokens[i + 6].is_name("function") && tokens[i + 7].is_symbol('(') &&
            tokens[i + 8].kind == LintKind::Name) {
            return {{action_handler, i + 8}};
        }
    }
    if (reads_member(tokens, i, "World", "system")) return {{fast_timer, std::nullopt}};
    if (reads_member(tokens, i, "task", "every")) {
        const bool slow =
            i + 4 < n && tokens[i + 4].kind == LintKind::Number && tokens[i + 4].number > 0.5;
        return {{slow ? slow_timer : fast_timer, std::nullopt}};
    }
    if (auto p = handler_player(tokens, i, names.abilities, "onCast")) return {{cast_handler, p}};
    if (auto p = handler_player(tokens, i, names.inventory, "onUsed")) return {{use_handler, p}};
    if (auto p = handler_player(tokens, i, names.emotes, "onEmoted")) return {{emote_handler, p}};
    return std::nullopt;
}

/// The regions of the script, in the order found; a timer's named callback gets its own
/// region after the timer's.
std::vector<Region> find_regions(const Tokens& tokens, const ModuleNames& names) {
    std::vector<Region> regions;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto kind = region_kind_at(tokens, i, names);
        if (!kind || i + 3 >= n || !tokens[i + 3].is_symbol('(')) continue;
        const std::size_t close = matching_paren(tokens, i + 3);
        const std::size_t end = std::min(close + 1, n);
        regions.push_back(Region{kind->first, kind->second, i + 3, end});
        if (kind->first != fast_timer && kind->first != slow_timer) continue;
        std::size_t depth = 0;
        for (std::size_t j = i + 3; j < end; ++j) {
            const LintToken& t = tokens[j];
            if (opens_bracket(t)) {
                ++depth;
            } else if (closes_bracket(t)) {
                if (depth > 0) --depth;
            } else if (depth == 1 && t.kind == LintKind::Name && j + 1 < n &&
                       (tokens[j - 1].is_symbol('(') || tokens[j - 1].is_symbol(',')) &&
                       (tokens[j + 1].is_symbol(',') || tokens[j + 1].is_symbol(')'))) {
                if (auto start = function_defining(tokens, t.text)) {
                    regions.push_back(
                        Region{kind->first, std::nullopt, *start, function_end(tokens, *start)});
                }
            }
        }
    }
    return regions;
}

constexpr std::string_view enter_status =
    "Abilities.apply in a Zone.onEnter handler starts the status a round trip after the "
    "player's own screen reached the part, so a slow or a haste corrects them; give the part a "
    "StatusPad { status, seconds } instead: the move gives the status on touch, so its speed is "
    "predicted from the first step (docs/scripting/abilities.md)";
constexpr std::string_view enter_impulse =
    "Controller.impulse in a Zone.onEnter handler reaches the player's own screen a round trip "
    "late, as a jump in their path; give the part a MoveModifier instead (launch = a throw, "
    "bounce, or to = a teleporter): the engine applies it inside the move, so it is predicted "
    "(docs/scripting/movement.md)";
constexpr std::string_view enter_teleport =
    "writing a Transform in a Zone.onEnter handler teleports the player a round trip after "
    "their own screen reached the pad; give the pad a MoveModifier with to = the destination "
    "instead: the engine teleports them inside the move, so it is predicted "
    "(docs/scripting/movement.md)";
constexpr std::string_view timed_impulse =
    "Controller.impulse on a timer pushes in steps that each player sees late; make the area a "
    "MoveModifier volume instead (force for wind, flow for a conveyor, with Part.collide off): "
    "a steady push inside the move, predicted (docs/scripting/movement.md)";
constexpr std::string_view timed_transform =
    "writing a Transform on a timer moves the part in steps clients can only guess at, and "
    "riders jitter; move it with Effects.tween instead (ping_pong, loop, a path, a spin): every "
    "client predicts it and riders ride it smoothly (docs/scripting/movement.md)";
constexpr std::string_view timed_modifier =
    "switching or retuning a MoveModifier on a timer reaches players' screens a round trip "
    "late, and corrects whoever it was moving; give it every, duty and phase instead (on for "
    "the first duty share of every `every` seconds): it switches on the world clock every "
    "screen shares, so it is predicted (docs/scripting/movement.md)";

struct HandlerAdvice {
    std::string_view rule;
    std::string_view advice;
};

/// By handler kind, from the action handler on.
constexpr std::array<HandlerAdvice, 4> handler_advice{{
    {"action move",
     "on the player who pressed the action shows on their screen a round trip after the press, "
     "and corrects them each time; declare it on the action's [[actions]] row instead (move = "
     "{ push = ..., speed = ..., seconds = ... }, with cooldown and when), or use a stock move "
     "(sprint, slide, double_jump, wall_jump, glide in player_controller's moves): their screen "
     "gives it from the key (docs/scripting/controls.md)"},
    {"cast move",
     "on the caster in Abilities.onCast shows on their screen a round trip after the press, and "
     "corrects them each time; give the ability's [[abilities]] row a move instead (move = { "
     "... }, or kind = \"dash\" with power, kind = \"blink\" with distance): their screen gives "
     "it from the key (docs/scripting/abilities.md)"},
    {"use move",
     "on the player in Inventory.onUsed shows on their screen a round trip after the use, and "
     "corrects them each time; declare it on the item's [[items]] row instead (move = { speed "
     "= 1.5, seconds = 5 }, and consume = true for a potion): their screen gives it from the "
     "press (docs/scripting/controls.md)"},
    {"emote move",
     "on the player in Emotes.onEmoted shows on their screen a round trip after the pick, and "
     "corrects them each time; declare it on the animation's [[animations]] row instead (move "
     "= { push = [0, 9, 0] }, or dash, blink, speed with seconds): their screen gives it from "
     "the pick (docs/scripting/emotes.md)"},
}};

/// The call text of the first player rule that matches at t, if any.
std::optional<std::string_view> player_call(const Tokens& tokens, std::size_t t,
                                            const ModuleNames& names, std::size_t player) {
    const std::size_t n = tokens.size();
    if (t + 4 >= n || !tokens[t + 3].is_symbol('(') ||
        !tokens_equal(tokens[t + 4], tokens[player])) {
        return std::nullopt;
    }
    if (reads_member(tokens, t, names.controller, "impulse")) return "Controller.impulse";
    if (reads_member(tokens, t, names.controller, "setFrozen")) return "Controller.setFrozen";
    if (reads_member(tokens, t, names.controller, "freeze")) return "Controller.freeze";
    if (reads_member(tokens, t, names.movement, "apply")) return "Movement.apply";
    if (reads_member(tokens, t, "World", "set")) {
        if (is_world_set_call(tokens, t, "SpeedScale")) return "writing SpeedScale";
        if (is_world_set_call(tokens, t, "Transform")) return "writing a Transform";
    }
    return std::nullopt;
}

void add_region_findings(const Tokens& tokens, const Region& region, const ModuleNames& names,
                         Findings& findings) {
    for (std::size_t t = region.first; t < region.end; ++t) {
        const std::uint64_t line = tokens[t].line;
        if (region.kind == zone_enter) {
            if (reads_member(tokens, t, names.abilities, "apply")) {
                findings.add("enter status", line, std::string(enter_status));
            }
            if (reads_member(tokens, t, names.controller, "impulse")) {
                findings.add("enter impulse", line, std::string(enter_impulse));
            }
            if (is_world_set_call(tokens, t, "Transform")) {
                findings.add("enter teleport", line, std::string(enter_teleport));
            }
            continue;
        }
        if (region.kind == fast_timer) {
            if (reads_member(tokens, t, names.controller, "impulse")) {
                findings.add("timed impulse", line, std::string(timed_impulse));
            }
            if (is_world_set_call(tokens, t, "Transform")) {
                findings.add("timed transform", line, std::string(timed_transform));
            }
        }
        if (is_world_set_call(tokens, t, "MoveModifier")) {
            findings.add("timed modifier", line, std::string(timed_modifier));
        }
        if (region.kind >= action_handler && region.player) {
            if (auto call = player_call(tokens, t, names, *region.player)) {
                const HandlerAdvice& advice = handler_advice[region.kind - action_handler];
                findings.add(advice.rule, line, fmt::format("{} {}", *call, advice.advice));
            }
        }
    }
}

}  // namespace

void add_handler_motion_findings(const std::vector<LintToken>& tokens, Findings& findings) {
    const ModuleNames names{
        names_bound_to(tokens, "@blocks/player_controller"),
        names_bound_to(tokens, "@blocks/zone"),
        names_bound_to(tokens, "@blocks/abilities"),
        names_bound_to(tokens, "@blocks/movement"),
        names_bound_to(tokens, "@blocks/inventory"),
        names_bound_to(tokens, "@blocks/emotes"),
    };
    for (const Region& region : find_regions(tokens, names)) {
        add_region_findings(tokens, region, names, findings);
    }
}

}  // namespace morva::world::package
