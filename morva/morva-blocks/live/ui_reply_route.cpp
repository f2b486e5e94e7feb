/*
 * Sorts a client's UI reply into a route by asking which variant alternative it holds and then
 * which menu number it names. Picks and closes on the reserved numbers 0 to -5 get an engine route
 * or are ignored, other menu numbers and panel replies go to the scripts, and whatever alternative
 * remains falls through to the kit route.
 */
#include "morva/morva-blocks/live/ui_reply_route.h"

#include <limits>
#include <type_traits>

#include "lib/base/number_text.h"

namespace morva::blocks {

using base::parse_unsigned_text;

UiReplyRoute classify_ui_reply(const dravo::net::UiReply& reply) {
    using Kind = UiReplyRoute::Kind;
    if (const auto* pick = std::get_if<dravo::net::ui_reply::MenuPick>(&reply)) {
        switch (static_cast<std::int32_t>(pick->menu)) {
            case 0:
                if (pick->action == "drop") {
                    // An id that does not parse drops out to Ignored below, so a malformed bag
                    // reply does not reach the scripts.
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
    if (const auto* close = std::get_if<dravo::net::ui_reply::MenuClose>(&reply)) {
        const auto menu = static_cast<std::int32_t>(close->menu);
        if (menu == -5) return {Kind::ShareCard};
        if (menu == -4) return {Kind::Pets};
        // Since -5 and -4 have returned above, this covers the wheel, card, map and bag; 1 or -6
        // goes on to the scripts.
        if (menu >= -3 && menu <= 0) return {Kind::Ignored};
        return {Kind::Scripts};
    }
    if (std::holds_alternative<dravo::net::ui_reply::Panel>(reply)) return {Kind::Scripts};
    return {Kind::Kit};
}

}  // namespace morva::blocks
