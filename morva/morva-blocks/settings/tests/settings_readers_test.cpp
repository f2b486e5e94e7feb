// The blocks' typed settings and row readers: resolved values in declaration order, read by
// position, each missing or mistyped value falling back to its default.
#include <gtest/gtest.h>

#include "morva/morva-blocks/settings/block_settings_check.h"
#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/abilities/abilities_settings.h"
#include "morva/morva-blocks/blocks/lobby/lobby_block.h"
#include "morva/morva-blocks/blocks/lobby/lobby_settings.h"
#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/blocks/progression/progression_settings.h"
#include "morva/morva-blocks/blocks/respawn/respawn_block.h"
#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"
#include "morva/morva-blocks/blocks/trading/offer_list.h"
#include "morva/morva-blocks/blocks/trading/trading_block.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"

namespace morva::blocks {
namespace {

Value S(const char* text) { return Value::string(text); }
Value I(std::int64_t v) { return Value::integer(v); }
Value F(double v) { return Value::number(v); }
Value B(bool v) { return Value::boolean(v); }
Value N(std::uint16_t index) { return Value::enumeration(index); }
Value L(ValueList items) { return Value::list(std::move(items)); }

// A block's settings at their declared defaults.
ValueList defaults_of(const BlockDescriptor& block) { return default_block_config(block).settings; }

TEST(SettingsReaders, Respawn) {
    const RespawnSettings defaults;
    EXPECT_EQ(respawn_settings({}), defaults);
    EXPECT_EQ(respawn_settings(defaults_of(declare_respawn_block())), defaults);

    RespawnSettings want;
    want.mode = 2;
    want.checkpoints_touch = false;
    want.save_checkpoints = false;
    want.spectate = 1;
    want.invulnerable_seconds = 0;
    want.strict = true;
    want.toasts = false;
    want.death_title = "Downed";
    want.waiting_text = "Hold on";
    EXPECT_EQ(respawn_settings(ValueList{N(2), N(1), B(false), N(1), F(0), F(1.5), B(true),
                                         B(false), S("  Downed  "), S("\tHold on\n")}),
              want);
    // Values of other kinds read as the defaults; an unknown variant is the first choice.
    EXPECT_EQ(respawn_settings(ValueList{N(7), S("none"), I(0), N(9), I(3), S("1"), S("yes"), I(0),
                                         I(4), B(true)}),
              defaults);
}

TEST(SettingsReaders, Lobby) {
    LobbySettings absent;
    absent.balance = LobbyBalance::off;
    EXPECT_EQ(lobby_settings({}), absent);
    EXPECT_EQ(lobby_settings(defaults_of(declare_lobby_block())), LobbySettings{});

    ValueList raw = defaults_of(declare_lobby_block());
    raw[0] = N(3);
    raw[1] = I(1);
    raw[4] = N(2);
    raw[5] = N(1);
    raw[6] = S("hub");
    raw[8] = N(4);
    raw[12] = B(false);
    const LobbySettings read = lobby_settings(raw);
    EXPECT_EQ(read.vote, LobbyVote::none);
    EXPECT_EQ(read.choices, 2);
    EXPECT_EQ(read.rotation, LobbyRotation::random);
    EXPECT_EQ(read.balance, LobbyBalance::count);
    EXPECT_EQ(read.lobby_folder, "hub");
    EXPECT_EQ(read.join_mid_round, JoinMidRound::automatic);
    EXPECT_FALSE(read.automatic);
    raw[1] = I(9);
    raw[5] = S("off");
    EXPECT_EQ(lobby_settings(raw).choices, 4);
    EXPECT_EQ(lobby_settings(raw).balance, LobbyBalance::score);

    const std::vector<ValueList> maps = {
        {S("yard"), S("  "), S("maps/yard"), S("map"), L({S("ffa"), I(2)}), I(0), I(8)},
        {S("dock"), S(" Dock "), I(3)},
    };
    EXPECT_EQ(lobby_map_rows(maps),
              (std::vector<LobbyMap>{{"yard", "yard", "maps/yard", "map", {"ffa", ""}, 1, 8},
                                     {"dock", " Dock ", "", "map", {}, 1, 128}}));
    const std::vector<ValueList> modes = {{S("ctf"), S(""), S("Take it"), L({S("red")})}};
    EXPECT_EQ(lobby_mode_rows(modes), (std::vector<LobbyMode>{{"ctf", "ctf", "Take it", {"red"}}}));
}

TEST(SettingsReaders, Progression) {
    ProgressionSettings defaults = progression_settings_table().defaults();
    defaults.curve = XpCurve::quadratic;
    EXPECT_EQ(defaults.max_level, 50);
    EXPECT_EQ(defaults.base_xp, 100);
    EXPECT_EQ(defaults.points_per_level, 1);
    EXPECT_EQ(defaults.curve_name, "quadratic");
    EXPECT_TRUE(defaults.ui);
    EXPECT_FALSE(defaults.level_choice);
    EXPECT_EQ(progression_settings({}), defaults);
    EXPECT_EQ(progression_settings(defaults_of(declare_progression_block())), defaults);
    const ValueList raw = {I(0),
                           N(2),
                           I(0),
                           L({I(10), S("x"), I(30)}),
                           L({S("str"), I(1)}),
                           I(3),
                           L({S("a"), S("b"), S("c")}),
                           L({I(2), I(4)}),
                           B(true),
                           B(false)};
    ProgressionSettings want = defaults;
    want.max_level = 1;
    want.curve_name = "table";
    want.curve = XpCurve::table;
    want.base_xp = 1;
    want.table = {10, 30};
    want.stats = {"str"};
    want.points_per_level = 3;
    want.unlocks = {"a", "b", "c"};
    want.unlock_levels = {2, 4};
    want.unlock_pairs = {{"a", 2}, {"b", 4}};
    want.level_choice = true;
    want.ui = false;
    EXPECT_EQ(progression_settings(raw), want);
    EXPECT_EQ(progression_settings(ValueList{S("9"), N(0)}).curve, XpCurve::linear);
    EXPECT_EQ(progression_settings(ValueList{S("9"), N(5)}).curve, XpCurve::quadratic);
    EXPECT_EQ(progression_settings(ValueList{S("9"), N(2)}).curve, XpCurve::table);
}

TEST(SettingsReaders, Abilities) {
    EXPECT_EQ(abilities_settings({}), AbilitiesSettings{});
    EXPECT_EQ(abilities_settings(defaults_of(declare_abilities_block())), AbilitiesSettings{});
    // A loadout item that is no text is left out, so the buttons keep the named abilities.
    const AbilitiesSettings read =
        abilities_settings(ValueList{F(0), I(5), L({S("dash"), I(1)}), I(16), B(false), B(false)});
    EXPECT_EQ(read, (AbilitiesSettings{{"dash"}, 0, 5, false, false}));
}

TEST(SettingsReaders, Trading) {
    const TradingSettings defaults = trading_settings_table().read({});
    EXPECT_EQ(defaults, trading_settings_table().read(defaults_of(declare_trading_block())));
    EXPECT_EQ(defaults, trading_settings_table().defaults());
    EXPECT_TRUE(defaults.trade && defaults.gift && defaults.gift_friends_only && defaults.ui);
    EXPECT_FALSE(defaults.pets);
    EXPECT_EQ(defaults.currency, "coins");
    EXPECT_EQ(defaults.range, 0);
    EXPECT_EQ(defaults.min_minutes, 10);
    EXPECT_EQ(defaults.max_offer, 8);
    EXPECT_EQ(defaults.confirm_seconds, 3);

    struct Case {
        std::size_t at;
        Value value;
        TradingSettings want;
    };
    auto with = [&](auto change) {
        TradingSettings s = defaults;
        change(s);
        return s;
    };
    const Case cases[] = {
        {9, I(40), with([](TradingSettings& s) { s.max_offer = 16; })},
        {9, I(0), with([](TradingSettings& s) { s.max_offer = 1; })},
        {10, F(1), with([](TradingSettings& s) { s.confirm_seconds = 2; })},
        {10, F(30), with([](TradingSettings& s) { s.confirm_seconds = 10; })},
        {7, I(-5), with([](TradingSettings& s) { s.min_minutes = 0; })},
        {7, I(20000), with([](TradingSettings& s) { s.min_minutes = 10080; })},
        {6, F(12), with([](TradingSettings& s) { s.range = 12; })},
        {6, F(5000), with([](TradingSettings& s) { s.range = 1000; })},
        {4, S(""), with([](TradingSettings& s) { s.currency = ""; })},
        {0, I(0), defaults},
    };
    for (const Case& c : cases) {
        ValueList raw = defaults_of(declare_trading_block());
        raw[c.at] = c.value;
        EXPECT_EQ(trading_settings_table().read(raw), c.want) << c.at;
    }
}

TEST(SettingsReaders, OfferEntries) {
    std::vector<OfferEntry> offer = {{OfferKind::item, "wood", 3, 1},
                                     {OfferKind::coins, "", 50, 1}};
    EXPECT_TRUE(set_offer_entry(offer, OfferKind::item, "stone", 2, 5));
    EXPECT_FALSE(set_offer_entry(offer, OfferKind::item, "wood", 3, 9));
    EXPECT_EQ(offer, (std::vector<OfferEntry>{{OfferKind::item, "wood", 3, 1},
                                              {OfferKind::item, "stone", 2, 5},
                                              {OfferKind::coins, "", 50, 1}}));
    EXPECT_TRUE(set_offer_entry(offer, OfferKind::item, "wood", 4, 9));
    EXPECT_EQ(offer[0], (OfferEntry{OfferKind::item, "wood", 4, 9}));
    EXPECT_TRUE(set_offer_entry(offer, OfferKind::item, "wood", 0, 10));
    EXPECT_FALSE(set_offer_entry(offer, OfferKind::pet, "p1", 0, 10));
    EXPECT_TRUE(set_offer_entry(offer, OfferKind::coins, "gold", 1, 11));
    EXPECT_EQ(offer, (std::vector<OfferEntry>{{OfferKind::item, "stone", 2, 5},
                                              {OfferKind::coins, "", 50, 1},
                                              {OfferKind::coins, "gold", 1, 11}}));

    std::vector<OfferEntry> coins_only = {{OfferKind::coins, "", 5, 1}};
    set_offer_entry(coins_only, OfferKind::currency, "gems", 2, 3);
    EXPECT_EQ(coins_only.front().kind, OfferKind::currency);

    const std::array<Value, 4> values = offer_values(offer);
    EXPECT_EQ(values[0], L({S("item"), S("coins"), S("coins")}));
    EXPECT_EQ(values[1], L({S("stone"), S(""), S("gold")}));
    EXPECT_EQ(values[2], L({I(2), I(50), I(1)}));
    EXPECT_EQ(values[3], L({I(5), I(1), I(11)}));
    for (const Value& v : offer_values({})) EXPECT_EQ(v, L({}));
}

}  // namespace
}  // namespace morva::blocks
