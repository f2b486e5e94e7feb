/*
 * Finds database rows by a linear scan over their ids, turns table words into numbers by their
 * place in a word list, and parses the condition text of enemy actions. A failed lookup or parse
 * comes back as null or an empty optional, never as an exception or a default row. Skills differ
 * from the other rows in having built-in fallbacks, so their lookup returns a copy instead of a
 * pointer.
 */
#include "morva/morva-rpg/database/rows.h"

#include <algorithm>
#include <limits>

#include "lib/base/number_text.h"
#include "lib/base/text.h"

namespace morva::rpg {
namespace {

// The pointer leads into the vector itself, so adding or removing rows can leave it dangling. With
// duplicate ids the later rows can't be reached.
template <class Row>
const Row* first_with_id(const std::vector<Row>& rows, std::string_view id) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; });
    return it == rows.end() ? nullptr : &*it;
}

template <class T, std::size_t N>
std::optional<T> index_of_word(const std::array<std::string_view, N>& words,
                               std::string_view text) {
    // The index is the result, so "armor" gives 1 from slot_words but 2 from item_kind_words.
    // Reordering a list changes the numbers that callers get.
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == text) return static_cast<T>(i);
    }
    return std::nullopt;
}

// Kinds 1 to 3 are the slot words in the same order, shifted by one; equip_item relies on this
// when it subtracts 1 from the kind to get the slot.
constexpr std::array<std::string_view, 5> item_kind_words{"consumable", "weapon", "armor",
                                                          "accessory", "key"};
constexpr std::array<std::string_view, 3> slot_words{"weapon", "armor", "accessory"};
constexpr std::array<std::string_view, 4> skill_kind_words{"physical", "magic", "heal", "status"};
// The order must match TargetKind; "self" at index 4 becomes TargetKind::Me.
constexpr std::array<std::string_view, 5> target_words{"enemy", "enemies", "ally", "allies",
                                                       "self"};

/// Digits with an optional leading "+", at most `max` (which fits 32 bits).
std::optional<std::uint32_t> small_unsigned(std::string_view text, std::uint32_t max) {
    auto n = base::parse_unsigned_text(text, max);
    if (!n) return std::nullopt;
    return static_cast<std::uint32_t>(*n);
}

SkillRow make_builtin(std::string id, std::string name, TargetKind target, SkillKind kind,
                      std::int64_t power, double chance, std::uint32_t turns) {
    SkillRow s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.target = target;
    s.kind = kind;
    s.power = power;
    s.chance = chance;
    s.turns = turns;
    return s;
}

}  // namespace

const HeroRow* hero_row(const RpgDatabase& db, std::string_view id) {
    return first_with_id(db.heroes, id);
}
const ItemRow* item_row(const RpgDatabase& db, std::string_view id) {
    return first_with_id(db.items, id);
}
const EnemyRow* enemy_row(const RpgDatabase& db, std::string_view id) {
    return first_with_id(db.enemies, id);
}
const TroopRow* rpg_row_by_id(const RpgDatabase& db, std::string_view id) {
    return first_with_id(db.troops, id);
}
const EncounterRow* encounter_row(const RpgDatabase& db, std::string_view id) {
    return first_with_id(db.encounters, id);
}

const SkillRow& attack_skill() {
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const SkillRow skill =
        make_builtin("attack", "Attack", TargetKind::Enemy, SkillKind::Physical, 100, 100, 3);
    return skill;
}

const SkillRow& defend_skill() {
    static const SkillRow skill =
        make_builtin("defend", "Defend", TargetKind::Me, SkillKind::Status, 0, 0, 0);
    return skill;
}

std::optional<SkillRow> skill_by_id(const RpgDatabase& db, std::string_view id) {
    // The table is searched first, so a game can replace the built-in attack or defend with a row
    // of the same id.
    if (const SkillRow* row = first_with_id(db.skills, id)) return *row;
    if (id == "attack") return attack_skill();
    if (id == "defend") return defend_skill();
    return std::nullopt;
}

std::optional<std::uint8_t> item_kind_from_text(std::string_view text) {
    return index_of_word<std::uint8_t>(item_kind_words, text);
}
std::optional<std::uint8_t> slot_from_text(std::string_view text) {
    return index_of_word<std::uint8_t>(slot_words, text);
}
std::optional<SkillKind> skill_kind_from_text(std::string_view text) {
    return index_of_word<SkillKind>(skill_kind_words, text);
}
std::optional<TargetKind> target_kind_from_text(std::string_view text) {
    return index_of_word<TargetKind>(target_words, text);
}

// Spaces around the text and before the number are dropped: " hp< 30 " gives HpBelow with 30.
// "hp<300" gives none because 300 is over 255, while an empty text is a valid rule that gives
// Always.
std::optional<ActionRule> parse_action_rule(std::string_view text) {
    text = base::trim_white_space(text);
    if (text.empty()) return ActionRule{};
    if (text.size() < 3) return std::nullopt;
    // Callers pass the length of a prefix already matched, 3 or 6, so substr can't start past the
    // end of the text.
    const auto rest = [&](std::size_t n) { return base::trim_white_space(text.substr(n)); };
    if (text.starts_with("hp<") || text.starts_with("hp>")) {
        auto n = small_unsigned(rest(3), 255);
        if (!n) return std::nullopt;
        return ActionRule{text[2] == '<' ? ActionRule::Kind::HpBelow : ActionRule::Kind::HpAbove,
                          *n};
    }
    if (text.starts_with("turn>=") || text.starts_with("every:")) {
        auto n = small_unsigned(rest(6), std::numeric_limits<std::uint32_t>::max());
        if (!n) return std::nullopt;
        // The two prefixes differ in their first letter, which is enough to tell them apart here.
        return ActionRule{text[0] == 't' ? ActionRule::Kind::TurnAtLeast : ActionRule::Kind::Every,
                          *n};
    }
    return std::nullopt;
}

}  // namespace morva::rpg
