/*
 * Creates party members from hero rows and keeps them consistent as they gain experience and
 * change gear. Maximum stats are not stored in a member: hero_stats works them out from level,
 * worn items and the database each time. Code that changes level or gear therefore has to adjust
 * the stored hp and mp itself, as gain_xp and equip_item do. Experience is a running total that is
 * compared with a threshold per level and is not spent on a level-up.
 */
#include "morva/morva-rpg/party/party.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "morva/morva-rpg/database/numbers.h"

namespace morva::rpg {
namespace {

// A zero, negative or NaN curve becomes 0, which makes the thresholds 0, so a member with xp of 0
// or more climbs to max_level on its next gain_xp.
double curve_factor(const HeroRow& row) { return row.curve > 0 ? row.curve : 0.0; }

std::string* slot_of(PartyMember& member, std::uint8_t slot) {
    switch (slot) {
        case 0:
            return &member.weapon;
        case 1:
            return &member.armor;
        case 2:
            return &member.accessory;
        default:
            return nullptr;
    }
}

}  // namespace

PartyMember* party_member(Party& party, std::string_view hero) {
    auto it = std::find_if(party.begin(), party.end(), [&](auto& m) { return m.id == hero; });
    return it == party.end() ? nullptr : &*it;
}

const PartyMember* party_member(const Party& party, std::string_view hero) {
    // The cast only lets both overloads share one search; nothing is modified and the result is
    // const again.
    return party_member(const_cast<Party&>(party), hero);
}

bool party_has(const Party& party, std::string_view hero) {
    return party_member(party, hero) != nullptr;
}

std::optional<PartyMember> party_remove(Party& party, std::string_view hero) {
    auto it = std::find_if(party.begin(), party.end(), [&](auto& m) { return m.id == hero; });
    if (it == party.end()) return std::nullopt;
    // Moved out before the erase, which shifts later members down and so invalidates pointers to
    // them from party_member.
    PartyMember out = std::move(*it);
    party.erase(it);
    return out;
}

// An empty result means the hero has joined; otherwise the text tells why not and the party is
// unchanged. Membership is tested before size, so a hero already in a full party is reported as
// already there.
std::optional<std::string> check_recruit(Party& party, std::string_view hero, const RpgDatabase& db,
                                         std::uint32_t party_max) {
    const HeroRow* row = hero_row(db, hero);
    if (!row) return fmt::format("no hero \"{}\"", hero);
    if (party_has(party, hero)) return fmt::format("{} is already in the party", row->name);
    if (party.size() >= party_max) return fmt::format("the party is full ({})", party_max);
    party.push_back(new_party_member(*row, db));
    return std::nullopt;
}

PartyMember new_party_member(const HeroRow& row, const RpgDatabase& db) {
    PartyMember m;
    m.id = row.id;
    m.level = std::clamp<std::uint32_t>(row.level, 1, max_level);
    // This is the total at which the previous level ends: starting at level 5 with curve 1 gives
    // 10 * 4 * 4 = 160, and level 6 then needs 250.
    m.xp = m.level > 1 ? xp_to_next(m.level - 1, row.curve) : 0;
    m.weapon = row.equip[0];
    m.armor = row.equip[1];
    m.accessory = row.equip[2];
    // Id, level and gear must be set by now, since hero_stats reads them.
    const HeroStats stats = hero_stats(m, db);
    m.hp = stats.max_hp;
    m.mp = stats.max_mp;
    return m;
}

HeroStats hero_stats(const PartyMember& member, const RpgDatabase& db) {
    const HeroRow* row = hero_row(db, member.id);
    if (!row) return HeroStats{};
    // A level below the row's start level counts as no growth rather than a negative one. With
    // start level 3, member level 5, base 20 and growth 4 the stat is 28 before gear.
    const std::int64_t steps =
        member.level > row->level ? std::int64_t{member.level} - row->level : 0;
    StatSix gear{};
    for (const std::string* id : {&member.weapon, &member.armor, &member.accessory}) {
        if (id->empty()) continue;
        const ItemRow* item = item_row(db, *id);
        // An item id without a row adds nothing and leaves the other gear counted.
        if (!item) continue;
        for (std::size_t i = 0; i < 6; ++i) gear[i] = add_saturated(gear[i], item->stats[i]);
    }
    StatSix v{};
    for (std::size_t i = 0; i < 6; ++i) {
        v[i] = add_saturated(add_saturated(row->base[i], mul_saturated(row->growth[i], steps)),
                             gear[i]);
    }
    // Gear or growth may be negative, so max_hp is held at 1 or more and the rest at 0 or more.
    return HeroStats{std::max<std::int64_t>(v[0], 1), std::max<std::int64_t>(v[1], 0),
                     std::max<std::int64_t>(v[2], 0), std::max<std::int64_t>(v[3], 0),
                     std::max<std::int64_t>(v[4], 0), std::max<std::int64_t>(v[5], 0)};
}

std::vector<std::string> hero_skills(const PartyMember& member, const RpgDatabase& db) {
    std::vector<std::string> out;
    const HeroRow* row = hero_row(db, member.id);
    if (!row) return out;
    for (const LearnEntry& e : row->skills) {
        if (e.level <= member.level) out.push_back(e.skill);
    }
    return out;
}

std::int64_t xp_to_next(std::uint32_t level, double curve) {
    const double c = curve > 0 ? curve : 0.0;
    // 10 L^2 fits 32 bits for every level up to 99; larger levels are computed wide.
    const double square = 10.0 * static_cast<double>(level) * static_cast<double>(level);
    return round_saturated(square * c);
}

std::vector<LevelLine> gain_xp(PartyMember& member, std::int64_t amount, const RpgDatabase& db) {
    // A negative amount counts as 0. The sum is stored before the row lookup, so the experience is
    // kept even when the hero has no row.
    member.xp = add_saturated(member.xp, std::max<std::int64_t>(amount, 0));
    std::vector<LevelLine> lines;
    const HeroRow* row = hero_row(db, member.id);
    if (!row) return lines;
    const double c = curve_factor(*row);
    // One gain can pass several levels: from level 1 with curve 1, a total of 100 passes 10, 40
    // and 90 and stops at level 4, which needs 160.
    while (member.level < max_level && member.xp >= xp_to_next(member.level, c)) {
        const HeroStats before = hero_stats(member, db);
        ++member.level;
        const HeroStats after = hero_stats(member, db);
        // Current HP rises by the same amount as the maximum, so damage taken stays; a fallen
        // member remains at 0.
        if (member.hp > 0) member.hp = add_saturated(member.hp, after.max_hp - before.max_hp);
        member.mp = add_saturated(member.mp, after.max_mp - before.max_mp);
        LevelLine line{member.id, member.level, {}};
        for (const LearnEntry& e : row->skills) {
            // Exact equality lists a skill on the one level-up that teaches it, unlike
            // hero_skills, which collects the levels up to the current one.
            if (e.level == member.level) line.learned.push_back(e.skill);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::expected<std::string, std::string> equip_item(PartyMember& member, std::string_view item,
                                                   const RpgDatabase& db) {
    const ItemRow* row = item_row(db, item);
    if (!row || row->kind < 1 || row->kind > 3) {
        return std::unexpected(fmt::format("\"{}\" can't be equipped", item));
    }
    // The kind was checked to be 1 to 3, so the slot is 0 to 2 and slot_of can't return null.
    std::string* slot = slot_of(member, static_cast<std::uint8_t>(row->kind - 1));
    std::string old = std::exchange(*slot, std::string(item));
    // Read after the swap so that the caps reflect the new gear. Values above them are cut, but
    // higher caps restore nothing.
    const HeroStats stats = hero_stats(member, db);
    member.hp = std::min(member.hp, stats.max_hp);
    member.mp = std::min(member.mp, stats.max_mp);
    return old;
}

void refresh_party_stats(Party& party, const RpgDatabase& db) {
    for (PartyMember& m : party) {
        const HeroStats stats = hero_stats(m, db);
        // Fills up fully, so a fallen member whose hero row exists is revived, as max_hp is then
        // at least 1.
        m.hp = stats.max_hp;
        m.mp = stats.max_mp;
    }
}

}  // namespace morva::rpg
