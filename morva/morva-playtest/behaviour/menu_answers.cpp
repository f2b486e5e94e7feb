/*
 * Turns queued texts and the open menu into UI replies. The two `take_` functions hand over a
 * queued text once and clear it. `answer_menu` keeps its progress in the bot between ticks: it
 * notes when a menu appears, waits out a reading time, then picks from `menu_candidates` or closes
 * the menu, and starts the wait again. `menu_own` is 2 while no menu is open, 1 for a menu that
 * followed the bot's own press and 0 otherwise.
 */
#include "morva/morva-playtest/behaviour/menu_answers.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-gameui/client_ui.h"

namespace morva::playtest {
namespace {

namespace body = dravo::net::ui::menu_body;
namespace reply = dravo::net::ui_reply;

bool must_choose(const gameui::OpenMenu& menu) {
    const auto* choice = std::get_if<body::Choice>(&menu.body);
    return choice && choice->required;
}

}  // namespace

std::optional<gameui::UiReply> take_tutorial_skip(BotState& bot) {
    if (!bot.card_skip) return std::nullopt;
    std::string id = std::move(*bot.card_skip);
    // Moving the string out leaves the optional set, so without this reset the skip would be sent
    // again with a moved-from id.
    bot.card_skip.reset();
    return gameui::tutorial_card_pick(std::move(id));
}

std::optional<gameui::UiReply> take_trade_reply(BotState& bot) {
    if (!bot.trade_reply) return std::nullopt;
    std::string text = std::move(*bot.trade_reply);
    bot.trade_reply.reset();
    return reply::KitReply{"trade", {schema::Value::string(std::move(text))}};
}

std::vector<MenuCandidate> inventory_menu_choices(const gameui::OpenMenu& menu) {
    std::vector<MenuCandidate> out;
    if (const auto* inv = std::get_if<body::Inventory>(&menu.body)) {
        for (const auto& item : inv->items) {
            for (const auto& action : item.actions) out.emplace_back(item.id, action.id);
        }
    }
    return out;
}

std::vector<MenuCandidate> menu_candidates(const gameui::OpenMenu& menu) {
    std::vector<MenuCandidate> out;
    // Menu kinds without a branch give no candidates, and `answer_menu` then closes them. The
    // second string stays empty except for inventories, where an item needs an action too.
    std::visit(
        [&](const auto& b) {
            using B = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<B, body::Inventory>) {
                out = inventory_menu_choices(menu);
            } else if constexpr (std::is_same_v<B, body::Shop>) {
                // For sale only, and owned pieces only where the shop sells stacks.
                for (const auto& item : b.items) {
                    if (!item.locked.empty() || (!b.stack && item.owned)) continue;
                    out.emplace_back(item.id, "");
                }
            } else if constexpr (std::is_same_v<B, body::Crafting>) {
                for (const auto& r : b.recipes) out.emplace_back(r.id, "");
            } else if constexpr (std::is_same_v<B, body::Choice>) {
                for (const auto& c : b.cards) out.emplace_back(c.id, "");
            } else if constexpr (std::is_same_v<B, body::Dialog>) {
                for (const auto& r : b.replies) out.emplace_back(r.id, "");
            } else if constexpr (std::is_same_v<B, body::List>) {
                for (const auto& r : b.rows) {
                    if (r.pickable) out.emplace_back(r.id, "");
                }
            } else if constexpr (std::is_same_v<B, body::Confirm>) {
                out.emplace_back("yes", "");
                out.emplace_back("no", "");
            } else if constexpr (std::is_same_v<B, body::Panel>) {
                for (const auto& item : b.items) {
                    if (const auto* button =
                            std::get_if<dravo::net::ui::panel_item::Button>(&item)) {
                        out.emplace_back(button->id, "");
                    }
                }
            }
        },
        menu.body);
    return out;
}

std::optional<gameui::UiReply> answer_menu(BotState& bot, const gameui::OpenMenu* menu,
                                           std::uint32_t tick, std::uint32_t tick_hz) {
    const std::uint32_t rate = rate_of(tick_hz);
    const std::uint32_t now = bot_now(bot, tick, tick_hz);
    if (!menu) {
        // Forgets the menu, so the same menu id opened again later gets a full reading time.
        bot.menu_own = 2;
        return std::nullopt;
    }
    if (bot.menu_own == 2 || menu->menu != bot.menu_id) {
        bot.menu_id = menu->menu;
        bot.menu_seen_at = now;
        bot.menu_answered = 0;
        // A menu first seen before the press window ends counts as the bot's own; a window of 0
        // means there is none.
        bot.menu_own = bot.own_press_until != 0 && now <= bot.own_press_until ? 1 : 0;
        return std::nullopt;
    }
    // At skill 0.5 and 60 ticks per second this is 1.1 s, or 66 ticks; a skill near 1.6 still
    // leaves one tick.
    const std::uint32_t reading = std::max<std::uint32_t>(
        1, saturate_u32((1.6 - static_cast<double>(bot.skill)) * static_cast<double>(rate)));
    const std::uint32_t waited = now > bot.menu_seen_at ? now - bot.menu_seen_at : 0;
    if (waited < reading) return std::nullopt;
    const bool may_close = !must_choose(*menu);
    auto close = [&]() -> std::optional<gameui::UiReply> {
        // A required choice cannot be closed: with no candidates the bot sends nothing and tries
        // again after another reading time.
        if (!may_close) return std::nullopt;
        return reply::MenuClose{menu->menu};
    };
    // A required choice is picked from at each answer; another menu gets one pick at most and is
    // closed from then on.
    const bool pick = !may_close || (bot.menu_answered == 0 && bot.menu_own == 0 && !bot.fill_bot);
    bot.menu_seen_at = now;
    bot.menu_answered = 1;
    if (!pick) return close();
    const std::vector<MenuCandidate> candidates = menu_candidates(*menu);
    if (candidates.empty()) return close();
    const MenuCandidate* chosen = nullptr;
    if (bot.card_hint) {
        const auto it = std::ranges::find(candidates, *bot.card_hint, &MenuCandidate::first);
        if (it != candidates.end()) chosen = &*it;
    }
    if (!chosen) {
        const auto it = std::ranges::find_if(candidates, [](const MenuCandidate& c) {
            return c.first == "equip" || c.second == "equip";
        });
        if (it != candidates.end()) chosen = &*it;
    }
    // The empty case returned above, so the modulus is never zero. A number is drawn only when
    // neither the hint nor "equip" decided.
    if (!chosen) chosen = &candidates[draw(bot.rng) % candidates.size()];
    return reply::MenuPick{menu->menu, chosen->first, chosen->second, 1};
}

}  // namespace morva::playtest
