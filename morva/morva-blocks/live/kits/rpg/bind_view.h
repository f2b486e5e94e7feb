#pragma once
// The view hooks' part of the rpg kit's behaviour: the reply claim and handler, the tick's
// screens and the screen of an admitted player, on the road's lent reply and message types.
// Included by the kit's binding only.

#include "morva/morva-blocks/live/kit_ui_lent.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/view/view_hooks.h"

namespace morva::blocks {

inline void bind_rpg_view(BlockBinder& b) {
    KitBehaviour& kit = b.kit();
    kit.reply_claim = [](const UiReply& lent) { return kit_rpg::claim_ui_reply(lent.reply); };
    kit.reply_handler = [calls = rpg_adventure_calls()](world::World& world, ScriptId player,
                                                        const UiReply& lent) {
        kit_rpg::route_kit_reply(world, player, lent.reply, calls);
    };
    kit.tick_ui = [](world::World& world) {
        std::vector<std::pair<ScriptId, UiMessage>> out;
        for (auto& [player, message] : kit_rpg::drain_kit_screens(world)) {
            out.emplace_back(player, UiMessage{std::move(message)});
        }
        return out;
    };
    kit.player_ui = [](world::World& world, ScriptId player) {
        std::vector<UiMessage> out;
        for (auto& message : kit_rpg::screens_for_admitted_player(world, player)) {
            out.push_back(UiMessage{std::move(message)});
        }
        return out;
    };
}

}  // namespace morva::blocks
