/*
 * Turns one event command into the menu the player sees, picking a dialog, shop or confirm body by
 * the command's kind and wrapping it with a title and the owner id.
 */
#include "morva/morva-kit-rpg/events/run/event_menus.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "morva/morva-kit-rpg/items/item_cache.h"
#include "morva/morva-kit-rpg/state/kit_state.h"

namespace morva::kit_rpg {
namespace {

namespace ui = dravo::net::ui;

constexpr std::size_t most_options = 4;

ui::MenuDto menu(std::string title, ui::MenuBody body) {
    return ui::MenuDto{static_cast<std::uint32_t>(kit_menu_owner), std::move(title),
                       std::move(body)};
}

}  // namespace

std::optional<ui::MenuDto> event_menu(const world::World& world, const rpg::EventCommand& c) {
    switch (c.kind) {
        case rpg::CommandKind::Text: {
            ui::menu_body::Dialog dialog;
            dialog.speaker = c.speaker;
            dialog.portrait = c.portrait;
            dialog.text = c.text;
            dialog.replies = {ui::Reply{"next", "Next"}};
            return menu(c.speaker, std::move(dialog));
        }
        case rpg::CommandKind::Choice: {
            ui::menu_body::Dialog dialog;
            dialog.text = c.text;
            // The reply id is the option's index as text. With six options the replies run from
            // "0" to "3" and the last two are dropped.
            for (std::size_t i = 0; i < std::min(c.options.size(), most_options); ++i)
                dialog.replies.push_back(ui::Reply{std::to_string(i), c.options[i]});
            return menu("", std::move(dialog));
        }
        case rpg::CommandKind::Shop: {
            ui::menu_body::Shop shop;
            shop.currency = "coins";
            shop.stack = true;
            shop.items = shop_entries(c.items, world);
            return menu("Shop", std::move(shop));
        }
        case rpg::CommandKind::Inn: {
            ui::menu_body::Confirm confirm;
            // A price of 0 leaves the amount out of the question; a price of 20 asks "Rest for 20
            // coins?".
            confirm.text = c.price != 0
                               ? fmt::format("Rest for {} coins? Your party wakes up healed.", c.price)
                               : "Rest here? Your party wakes up healed.";
            confirm.yes = "Rest";
            confirm.no = "Leave";
            return menu("Inn", std::move(confirm));
        }
        // begin_wait calls this just for the four kinds above, so any other kind simply has no
        // menu.
        default:
            return std::nullopt;
    }
}

}  // namespace morva::kit_rpg
