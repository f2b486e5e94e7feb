/*
 * Builds a bot's button mask from the current tick alone: no state is kept between calls, so the
 * same view and flags give the same mask. Each rule in action_buttons ORs its bits into one mask,
 * so several actions can be down together. The lookup helpers turn ids into bit positions.
 */
#include "morva/morva-playtest/behaviour/actions.h"

#include <algorithm>

#include "morva/morva-playtest/state/terms.h"

namespace morva::playtest {

std::optional<std::uint32_t> action_index(const std::vector<std::string>& actions,
                                          std::string_view id) {
    const std::size_t n = std::min<std::size_t>(32, actions.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (actions[i] == id) return static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

std::uint32_t action_bit(const std::vector<std::string>& actions, std::string_view id) {
    const auto i = action_index(actions, id);
    // Tests presence, not value: index 0 is a valid hit and gives bit 1.
    return i ? (1u << (*i % 32)) : 0u;
}

std::vector<std::uint32_t> other_action_indices(const std::vector<std::string>& actions) {
    std::vector<std::uint32_t> out;
    const std::size_t n = std::min<std::size_t>(32, actions.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& id = actions[i];
        // Skipped ids leave gaps, so the results stay positions in the full list. Ability ids are
        // not skipped and also take turns here.
        if (id.empty() || id == "sprint" || id == "crouch" || id == "ready") continue;
        out.push_back(static_cast<std::uint32_t>(i));
    }
    return out;
}

std::uint32_t action_buttons(const BotView& view, bool moving, bool far, bool threat) {
    const std::uint32_t hz = rate_of(view.tick_hz);
    const std::uint32_t t = view.tick;
    std::uint32_t mask = 0;
    if (moving) {
        if (far) mask |= action_bit(view.actions, "sprint");
        const std::uint32_t p = std::max<std::uint32_t>(ticks_for(15.0, hz), 1);
        // The p < hz test comes first because p - hz would wrap when unsigned. With p = 900 and hz
        // = 60, crouch is held for remainders 840 to 899.
        if (p < hz || t % p >= p - hz) mask |= action_bit(view.actions, "crouch");
    }
    if (const auto others = other_action_indices(view.actions); !others.empty()) {
        const std::uint32_t p = std::max<std::uint32_t>(ticks_for(12.0, hz), 1);
        if (t % p == ticks_for(6.0, hz)) {
            // The period number picks the action: with three others, period 4 gives index 1.
            std::size_t k = t / p;
            if (k >= others.size()) k %= others.size();
            mask |= 1u << (others[k] % 32);
        }
    }
    if (!view.usable_abilities.empty() && !view.actions.empty()) {
        std::vector<std::uint32_t> abilities;
        for (const auto& id : view.usable_abilities) {
            if (const auto i = action_index(view.actions, id)) abilities.push_back(*i);
        }
        // Odd ticks release the button, so each even tick is a fresh press, and t / 2 moves on to
        // the next ability.
        if (threat && !abilities.empty() && t % 2 == 0) {
            std::size_t k = t / 2;
            if (k >= abilities.size()) k %= abilities.size();
            mask |= 1u << (abilities[k] % 32);
        }
    }
    // The minimum of 1 prevents a modulo by zero.
    if (view.ready_wanted && t % std::max<std::uint32_t>(ticks_for(2.0, hz), 1) == 0) {
        mask |= action_bit(view.actions, "ready");
    }
    return mask;
}

}  // namespace morva::playtest
