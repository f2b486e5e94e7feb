#include "morva/morva-world/package/lint.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "lib/base/text.h"
#include "morva/morva-world/package/lint_chars.h"

namespace morva::world::package {

namespace {

struct RetiredCall {
    std::string_view table;
    std::string_view member;
    std::string_view advice;
};

constexpr std::array<RetiredCall, 4> retired_calls{{
    {"Physics", "raycast",
     "use World.raycast(origin, dir, {maxDistance = …}) (api_reference \"raycasts\")"},
    {"Physics", "overlapSphere", "use World.overlapSphere (api_reference \"raycasts\")"},
    {"Physics", "overlapBox", "use World.overlapBox (api_reference \"raycasts\")"},
    {"Hud", "button",
     "declare an [[actions]] entry in tovlen.toml (or Actions.define) and handle it with "
     "Players.onAction on the server; the engine draws the button or key (api_reference "
     "\"controls.actions\")"},
}};

constexpr std::string_view key_hint_advice =
    "the engine shows each control for the player's device; give the action a label, or set "
    "Interact.prompt(entity, text) (api_reference \"controls\")";
constexpr std::string_view hotbar_module = "@std/hotbar";
constexpr std::string_view hotbar_advice =
    "give the game the inventory block and [[items]]: the engine draws the item bar "
    "(api_reference \"controls.items-and-the-item-bar\")";

/// The characters of a text; bytes that are no UTF-8 decode to U+FFFD each.
std::u32string decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) out += next_lint_char(text, pos);
    return out;
}

bool is_upper(char32_t c) { return c >= 'A' && c <= 'Z'; }

/// "E: open", "Q : drop", a closing "F:", or "[E]".
bool has_quick_key_hint(const std::u32string& text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_upper(text[i])) continue;
        if (i + 1 < n && i > 0 && text[i - 1] == '[' && text[i + 1] == ']') return true;
        if (i > 0 && is_lint_letter_or_digit(text[i - 1])) continue;
        std::size_t colon = i + 1;
        if (colon < n && text[colon] == ' ') ++colon;
        if (colon >= n || text[colon] != ':') continue;
        const std::size_t after = colon + 1;
        if (after == n) return true;
        if (text[after] != ' ') continue;
        if (after + 1 == n || is_lint_letter(text[after + 1])) return true;
    }
    return false;
}

bool is_word_char(char32_t c) { return c == '[' || c == ']' || is_lint_letter_or_digit(c); }

/// "Press E", "press [q]", "Press SPACE", "press any key".
bool has_press_word(const std::u32string& text) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (const char32_t c : text) {
        if (is_word_char(c)) {
            word += lint_lower(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    static const std::array<std::u32string_view, 7> named{U"space", U"shift", U"enter", U"tab",
                                                          U"esc",   U"the",   U"any"};
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != U"press") continue;
        std::u32string_view next = words[i + 1];
        while (!next.empty() && (next.front() == '[' || next.front() == ']')) next.remove_prefix(1);
        while (!next.empty() && (next.back() == '[' || next.back() == ']')) next.remove_suffix(1);
        if (next.size() == 1 || std::find(named.begin(), named.end(), next) != named.end()) {
            return true;
        }
    }
    return false;
}

/// The single-token rules: key hints, retired calls and the retired item bar module.
void add_token_findings(const std::vector<LintToken>& tokens, Findings& findings) {
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const LintToken& token = tokens[i];
        if (token.kind == LintKind::String) {
            if (reads_as_key_hint(token.text)) {
                findings.add("key hint", token.line,
                             fmt::format("\"{}\" reads as a key hint; {}",
                                         base::cut_at_char_limit(token.text, 24), key_hint_advice));
            }
            continue;
        }
        if (token.kind != LintKind::Name) continue;
        if (i + 2 < n && tokens[i + 1].is_symbol('.') && tokens[i + 2].kind == LintKind::Name) {
            for (const RetiredCall& call : retired_calls) {
                if (token.text == call.table && tokens[i + 2].text == call.member) {
                    findings.add(
                        call.member, token.line,
                        fmt::format("{}.{} is retired; {}", call.table, call.member, call.advice));
                }
            }
        }
        if (token.text == "require") {
            const bool direct = i + 1 < n && tokens[i + 1].is_string(hotbar_module);
            const bool called =
                i + 2 < n && tokens[i + 1].is_symbol('(') && tokens[i + 2].is_string(hotbar_module);
            if (direct || called) {
                findings.add(hotbar_module, token.line,
                             fmt::format("{} is retired; {}", hotbar_module, hotbar_advice));
            }
        }
    }
}

}  // namespace

void Findings::add(std::string_view rule, std::uint64_t line, std::string message) {
    for (Finding& finding : findings_) {
        if (finding.rule == rule) {
            ++finding.count;
            return;
        }
    }
    findings_.push_back(Finding{std::move(message), std::string(rule), line, 1});
}

bool reads_as_key_hint(std::string_view text) {
    const std::u32string chars = decode(text);
    return has_quick_key_hint(chars) || has_press_word(chars);
}

std::vector<Finding> lint_source(std::string_view source) {
    const std::vector<LintToken> tokens = tokenize_lint(source);
    Findings findings;
    add_token_findings(tokens, findings);
    add_handler_motion_findings(tokens, findings);
    add_loop_order_findings(tokens, findings);
    return findings.list();
}

dravo::package::Issues lint_scripts(std::span<const dravo::package::Script> scripts) {
    dravo::package::Issues warnings;
    for (const dravo::package::Script& script : scripts) {
        const std::string path =
            fmt::format("{}/{}.luau", dravo::package::side_name(script.side), script.path);
        for (const Finding& finding : lint_source(script.source)) {
            const std::string more =
                finding.count > 1 ? fmt::format(" (and {} more)", finding.count - 1) : "";
            warnings.push_back(
                {path, fmt::format("line {}{}: {}", finding.line, more, finding.message)});
        }
    }
    return warnings;
}

}  // namespace morva::world::package
