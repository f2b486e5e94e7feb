#pragma once
// The records the battle screen shows and answers with, and their value forms: a record is a
// List of its fields in order; an enumeration a List of its variant name and payload; a
// fighter reference one Int (hero i is i, enemy i is -1 - i); a target kind its word. Readers
// take exactly the kinds the form has (no Int for a Float, no Float for an Int) and give
// nothing for one wrong item anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-rpg/battle/battle.h"
#include "morva/morva-rpg/database/value_lists.h"
#include "morva/morva-rpg/party/party.h"
#include "morva/morva-schema/value.h"

namespace morva::kit_rpg {

using rpg::BattleEvent;
using rpg::encode_list_of;
using rpg::FighterRef;
using rpg::LevelLine;
using rpg::list_of_size;
using rpg::Pick;
using rpg::PickTarget;
using rpg::read_list_of;
using rpg::TargetKind;

/// One skill in the Skill menu.
struct SkillView {
    std::string id, name, description;
    std::int64_t cost = 0;
    TargetKind target = TargetKind::Enemy;
    bool operator==(const SkillView&) const = default;
};

/// One item in the Item menu.
struct ItemView {
    std::string id, name;
    std::int64_t count = 0;
    TargetKind target = TargetKind::Ally;
    bool operator==(const ItemView&) const = default;
};

/// One fighter as the screen draws it.
struct FighterView {
    std::string id, name, picture;
    std::int64_t hp = 0, max_hp = 1, mp = 0, max_mp = 0;
    std::vector<std::string> statuses;
    /// The player picks a command for it this round.
    bool can_act = false;
    /// Place on the screen, -1 left to 1 right.
    float x = 0;
    std::vector<SkillView> skills;
    bool operator==(const FighterView&) const = default;
};

/// The battle as the screen shows it at one moment.
struct View {
    std::uint32_t round = 1;
    std::vector<FighterView> heroes, enemies;
    std::vector<ItemView> items;
    bool can_flee = true;
    std::string background;
    bool choosing = true;
    bool operator==(const View&) const = default;
};

/// The results card.
struct BattleEnd {
    /// "won", "fled" or "lost".
    std::string outcome;
    std::int64_t xp = 0, gold = 0;
    /// The items received: name and count.
    std::vector<std::pair<std::string, std::int64_t>> drops;
    std::vector<LevelLine> level_ups;
    /// A closing line; empty for none.
    std::string note;
    bool operator==(const BattleEnd&) const = default;
};

/// One hero's command in a round answer.
struct PickEntry {
    std::uint32_t hero = 0;
    Pick pick;
    bool operator==(const PickEntry&) const = default;
};

/// The word of a target kind: "enemy", "enemies", "ally", "allies", "self".
std::string target_word(TargetKind kind);

schema::Value encode_fighter_ref(FighterRef ref);
std::optional<FighterRef> read_fighter_ref(const schema::Value& value);

schema::Value encode_skill_view(const SkillView& view);
std::optional<SkillView> read_skill_view(const schema::Value& value);
schema::Value encode_item_view(const ItemView& view);
std::optional<ItemView> read_item_view(const schema::Value& value);
schema::Value encode_fighter_view(const FighterView& view);
std::optional<FighterView> read_fighter_view(const schema::Value& value);
schema::Value encode_view(const View& view);
std::optional<View> read_view(const schema::Value& value);

schema::Value encode_battle_event(const BattleEvent& event);
std::optional<BattleEvent> read_battle_event(const schema::Value& value);

schema::Value encode_level_line(const LevelLine& line);
std::optional<LevelLine> read_level_line(const schema::Value& value);
schema::Value encode_drop(const std::pair<std::string, std::int64_t>& drop);
std::optional<std::pair<std::string, std::int64_t>> read_drop(const schema::Value& value);

schema::Value encode_pick_target(const PickTarget& target);
std::optional<PickTarget> read_pick_target(const schema::Value& value);
schema::Value encode_pick(const Pick& pick);
std::optional<Pick> read_pick(const schema::Value& value);
schema::Value encode_pick_entry(const PickEntry& entry);
std::optional<PickEntry> read_pick_entry(const schema::Value& value);

}  // namespace morva::kit_rpg
