// The battle screen's message and answer readers over random value trees: what reads encodes
// back to a list that reads the same, and applying it to a screen never fails.
#include <cstdlib>

#include "morva/morva-kit-rpg/screen/battle_screen.h"
#include "morva/morva-kit-rpg/screen/frame.h"
#include "morva/morva-rpg/fuzz/value_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace kr = morva::kit_rpg;
    morva::rpg::fuzz::ByteStream in{data, size};
    const morva::schema::Value tree = morva::rpg::fuzz::value_tree(in);
    const morva::schema::ValueList* values = tree.as_list();
    if (!values) return 0;
    if (auto m = kr::read_screen_message(*values)) {
        if (kr::read_screen_message(kr::encode_screen_message(*m)) != m && m->view == m->view) {
            std::abort();
        }
        kr::BattleScreen screen = kr::new_battle_screen();
        kr::apply_message(screen, *m, 1.0);
        kr::screen_frame(screen, 1.5);
        kr::picker_input(screen, {kr::PickerInput::Kind::Confirm, 0}, 100.0);
    }
    if (auto a = kr::read_screen_answer(*values)) {
        if (kr::read_screen_answer(kr::encode_screen_answer(*a)) != a) std::abort();
    }
    return 0;
}
