/*
 * Decides which part of the game handles a player's UI reply, without touching any game state.
 * Menu numbers from 0 down to -5 are reserved for built-in screens, and other menus and all panel
 * replies go to the scripts. A pick whose id does not parse is ignored.
 */
#include "dravo/dravo-game/ui_reply_route.h"

#include <limits>
#include <type_traits>

namespace dravo::game {

// Accepts one leading plus and then digits only; empty text, a lone "+" or a value above max gives
// nothing. max must be at least 9, or max - digit would wrap.
std::optional<std::uint64_t> parse_unsigned_text(std::string_view text, std::uint64_t max) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checks before multiplying, so value never overflows. With max 4294967295 and value
        // 429496729, digit 5 passes, but digit 6 lowers the bound to 429496728 and is refused.
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

UiReplyRoute classify_ui_reply(const net::UiReply& reply) {
    using Kind = UiReplyRoute::Kind;
    if (const auto* pick = std::get_if<net::ui_reply::MenuPick>(&reply)) {
        // The cast makes the reserved numbers readable as negatives: 4294967295 becomes -1.
        switch (static_cast<std::int32_t>(pick->menu)) {
            case 0:
                if (pick->action == "drop") {
                    if (auto slot = parse_unsigned_text(
                            pick->id, std::numeric_limits<std::uint64_t>::max())) {
                        return {Kind::BagDrop, *slot};
                    }
                }
                return {Kind::Ignored};
            case -1:
                if (auto place =
                        parse_unsigned_text(pick->id, std::numeric_limits<std::uint32_t>::max())) {
                    return {Kind::MapPlace, *place};
                }
                return {Kind::Ignored};
            case -2:
                return {Kind::TutorialCard};
            case -3:
                return {Kind::EmoteWheel};
            case -4:
                return {Kind::Pets};
            case -5:
                return {Kind::ShareCard};
            default:
                return {Kind::Scripts};
        }
    }
    if (const auto* close = std::get_if<net::ui_reply::MenuClose>(&reply)) {
        const auto menu = static_cast<std::int32_t>(close->menu);
        if (menu == -5) return {Kind::ShareCard};
        if (menu == -4) return {Kind::Pets};
        // Closing these screens needs no handling, though picks on them may have a route; only -4
        // and -5 pass their close on.
        if (menu >= -3 && menu <= 0) return {Kind::Ignored};
        return {Kind::Scripts};
    }
    if (std::holds_alternative<net::ui_reply::Panel>(reply)) return {Kind::Scripts};
    return {Kind::Kit};
}

}  // namespace dravo::game
