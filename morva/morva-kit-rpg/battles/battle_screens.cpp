/*
 * Builds the updates of the battle screen, each as a fresh message with its kind and just the
 * fields that kind uses; sending them is left to the caller.
 */
#include "morva/morva-kit-rpg/battles/battle_screens.h"

#include <utility>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-kit-rpg/screen/battle_view.h"

namespace morva::kit_rpg {

ScreenMessage open_screen(const world::World& world, const rpg::Battle& battle) {
    ScreenMessage m;
    m.kind = ScreenMessage::Kind::Open;
    m.view = battle_view(battle);
    m.fast = rpg_settings(world).fast_battles();
    return m;
}

// The view is taken from `battle` as passed, so the caller hands over the battle as it stands
// after the beats.
ScreenMessage play_screen(std::vector<rpg::BattleEvent> beats, const rpg::Battle& battle) {
    ScreenMessage m;
    m.kind = ScreenMessage::Kind::Play;
    m.events = std::move(beats);
    m.view = battle_view(battle);
    return m;
}

ScreenMessage end_screen(BattleEnd end) {
    ScreenMessage m;
    m.kind = ScreenMessage::Kind::End;
    m.end = std::move(end);
    return m;
}

ScreenMessage close_screen() {
    ScreenMessage m;
    m.kind = ScreenMessage::Kind::Close;
    return m;
}

}  // namespace morva::kit_rpg
