// The rpg kit's battle screen through the client session: view messages arrive as KitViews at
// the session's clock, inputs give the answers the session sends back as KitReplies.

#include "morva/morva-client/kit_screens.h"

#include <gtest/gtest.h>

#include "lib/blake3/blake3.h"
#include "morva/morva-client/session.h"
#include "morva/morva-kit-rpg/screen/frame.h"
#include "morva/morva-kit-rpg/screen/view_state.h"

namespace morva::client {
namespace {

namespace ui = dravo::net::ui;
namespace kr = morva::kit_rpg;

// Feeds a client session hand-built server messages and checks the screen state it keeps for a
// kit. The fixture's constructor takes the session from Welcome to a world with one snapshot
// applied, one_hero_view supplies the battle data, and kit_view encodes and delivers it. A test
// then reads the result through kit_screen, or finds the message in ui_inbox when the kit has no
// screen.
struct Session {
    ClientSession s = new_client_session("ann");

    Session() {
        message::Welcome w;
        w.tick_hz = 30;
        // The digest is that of zero bytes: an empty bundle is complete at once, so take_package
        // can follow without any chunk.
        w.bundle_digest = blake3::hash(std::span<const std::uint8_t>{});
        on_server_message(s, w, 0);
        take_package(s, dravo::package::Package{});
        message::Snapshot first;
        first.update.tick = 1;
        on_server_message(s, first, 0);
    }
    // The time is in milliseconds while the screen counts in seconds, so 2000 here is 2.0 in the
    // play schedule.
    void kit_view(const kr::ScreenMessage& m, std::uint64_t at) {
        on_server_message(s, message::Ui{ui::kind::KitView{"rpg", kr::encode_screen_message(m)}},
                          at);
    }
};

// Knight and slime both stand at 20 of 20 hp; only the knight can act.
kr::View one_hero_view(std::uint32_t round, bool choosing) {
    kr::FighterView hero;
    hero.id = "knight";
    hero.name = "Knight";
    hero.hp = 20;
    hero.max_hp = 20;
    hero.can_act = true;
    kr::FighterView slime = hero;
    slime.id = "slime";
    slime.name = "Slime";
    slime.can_act = false;
    kr::View v;
    v.round = round;
    v.heroes = {hero};
    v.enemies = {slime};
    v.choosing = choosing;
    return v;
}

TEST(KitScreens, BattleScreenThroughTheSession) {
    Session p;
    p.kit_view({kr::ScreenMessage::Kind::Open, one_hero_view(1, true), false, {}, {}}, 1000);
    EXPECT_TRUE(p.s.ui_inbox.empty());  // the screen took it
    blocks::KitViewState* screen = kit_screen(p.s, "rpg");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->type_name(), "BattleScreen");
    EXPECT_TRUE(screen->is_open());
    const auto* battle = screen->concrete<kr::BattleScreenState>();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(kr::screen_frame(battle->screen, 1.0).line, "What will Knight do?");

    // Back does nothing on the first hero's command menu.
    EXPECT_EQ(kit_screen_back(p.s, "rpg"), std::nullopt);
    // Attack on the one living enemy answers the round at once.
    auto answer = kr::battle_screen_input(*screen, {kr::PickerInput::Kind::Row, 0}, 1.0);
    ASSERT_TRUE(answer);
    // The answer goes through kit_reply and back through read_screen_answer, so the checks below
    // cover the encoded form and not just the screen's own result.
    const auto reply = kit_reply("rpg", *answer);
    EXPECT_EQ(reply.name, "rpg");
    const auto read = kr::read_screen_answer(reply.args);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->round, 1u);
    ASSERT_EQ(read->picks.size(), 1u);
    EXPECT_EQ(read->picks[0].pick, (rpg::Pick{rpg::Pick::Kind::Attack, 0}));

    // The played round is scheduled on the session's clock: 2.0 s.
    rpg::BattleEvent act;
    act.kind = rpg::BattleEvent::Kind::Act;
    act.name = "Attack";
    p.kit_view({kr::ScreenMessage::Kind::Play, one_hero_view(2, true), false, {act}, {}}, 2000);
    // Fetched again after the message, so the checks don't rely on the earlier pointer still
    // naming the current state.
    battle = kit_screen(p.s, "rpg")->concrete<kr::BattleScreenState>();
    ASSERT_EQ(battle->screen.play.chunks.size(), 1u);
    EXPECT_DOUBLE_EQ(battle->screen.play.chunks[0].beats[0].start, 2.0);
    EXPECT_DOUBLE_EQ(battle->screen.play.idle, 2.25);
    // 2.1 lies between the beat's start at 2.0 and the idle time 2.25, so the attack line is still
    // showing.
    EXPECT_EQ(kr::screen_frame(battle->screen, 2.1).line, "Knight attacks!");

    // A malformed view message changes nothing; Close closes.
    const std::string before = kit_screen(p.s, "rpg")->debug_text();
    on_server_message(p.s, message::Ui{ui::kind::KitView{"rpg", {schema::Value::string("Shake")}}},
                      3000);
    // The text stands in for the whole state, so a partly applied message would show here.
    EXPECT_EQ(kit_screen(p.s, "rpg")->debug_text(), before);
    p.kit_view({kr::ScreenMessage::Kind::Close}, 4000);
    EXPECT_FALSE(kit_screen(p.s, "rpg")->is_open());
    auto fresh = kr::new_battle_screen_state();
    // A closed screen equals a new one: nothing of the old battle carries over.
    EXPECT_TRUE(kit_screen(p.s, "rpg")->equals(*fresh));
    EXPECT_TRUE(fresh->clone()->equals(*fresh));
}

TEST(KitScreens, ViewsOfKitsWithoutAScreenGoToTheView) {
    Session p;
    on_server_message(p.s, message::Ui{ui::kind::KitView{"2d", {schema::Value::integer(1)}}}, 10);
    EXPECT_EQ(p.s.ui_inbox.size(), 1u);
    EXPECT_EQ(kit_screen(p.s, "2d"), nullptr);
}

}  // namespace
}  // namespace morva::client
