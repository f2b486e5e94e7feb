#pragma once
// The battle screen as the rpg kit's view state: the object a client keeps for its player's
// battle screen, applying the kit's view messages on its clock (s).

#include <memory>

#include "morva/morva-blocks/kits/kit_view_state.h"
#include "morva/morva-kit-rpg/screen/battle_screen.h"

namespace morva::kit_rpg {

class BattleScreenState final : public blocks::KitViewState {
  public:
    std::string_view type_name() const override { return "BattleScreen"; }
    std::string debug_text() const override;
    void apply(const schema::ValueList& values, double now) override;
    bool is_open() const override { return screen_is_open(screen); }
    std::optional<schema::ValueList> back(double now) override { return screen_back(screen, now); }
    void reset() override { reset_screen(screen); }
    std::unique_ptr<blocks::KitViewState> clone() const override;
    bool equals(const blocks::KitViewState& other) const override;

    BattleScreen screen = new_battle_screen();
};

/// The view-state factory of the rpg kit: a closed, empty battle screen.
std::unique_ptr<blocks::KitViewState> new_battle_screen_state();

/// One player input on the screen a view state holds at `now`: the answer values to send as
/// the kit's reply, or none (also when the state is no battle screen).
std::optional<schema::ValueList> battle_screen_input(blocks::KitViewState& state,
                                                     const PickerInput& input, double now);

/// A text form of the screen's fields, by their names.
std::string battle_screen_text(const BattleScreen& screen);

}  // namespace morva::kit_rpg
