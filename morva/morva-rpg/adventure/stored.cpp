/*
 * Turns an adventure into nested lists of strings and integers, and reads it back. Fields have no
 * names, only positions, so the encoder and the readers must agree on order and count. A reader
 * returns nullopt for an entry whose types or length do not fit, and read_adventure gives up when
 * any of its parts could not be read.
 */
#include "morva/morva-rpg/adventure/stored.h"

#include <algorithm>
#include <limits>

#include "morva/morva-rpg/adventure/facing.h"
#include "morva/morva-rpg/database/value_lists.h"

namespace morva::rpg {
namespace {

using schema::Value;
using schema::ValueList;

Value str(std::string text) { return Value::string(std::move(text)); }
Value num(std::int64_t n) { return Value::integer(n); }

/// The value's items when it is a list of exactly `n`.
const ValueList* list_of(const Value& value, std::size_t n) { return list_of_size(value, n); }

// `read` must return a std::optional, because the element type of the resulting list is taken from
// its `value_type`.
template <class Read>
auto read_each(const Value& value, Read read) {
    using T = typename decltype(read(value))::value_type;
    return read_list_of<T>(value, read);
}

std::int32_t low_32(std::int64_t n) {
    // Keeps the low 32 bits instead of clamping: 4294967301 (2^32 + 5) becomes 5, while -1 stays
    // -1. The steps through unsigned types make the wrap well defined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
}

/// [Str, Int, Int] as a spot.
std::optional<MapSpot> read_spot(const Value& value) {
    const ValueList* l = list_of(value, 3);
    // The size is settled before any item is indexed, and each type before it is dereferenced, so
    // this order must stay.
    if (!l || !(*l)[0].as_str() || !(*l)[1].as_int() || !(*l)[2].as_int()) return std::nullopt;
    return MapSpot{*(*l)[0].as_str(), Tile{low_32(*(*l)[1].as_int()), low_32(*(*l)[2].as_int())}};
}

Value text_int_pairs(const std::vector<std::pair<std::string, std::int64_t>>& pairs) {
    ValueList out;
    for (const auto& [text, n] : pairs) out.push_back(Value::list({str(text), num(n)}));
    return Value::list(std::move(out));
}

Value texts(const std::vector<std::string>& list) {
    ValueList out;
    for (const std::string& t : list) out.push_back(str(t));
    return Value::list(std::move(out));
}

}  // namespace

Value encode_adventure(const AdventureSave& save) {
    ValueList party;
    for (const PartyMember& m : save.party) {
        // Six items with the gear as a nested list, the layout that read_member_entry expects.
        party.push_back(
            Value::list({str(m.id), num(m.level), num(m.xp), num(m.hp), num(m.mp),
                         Value::list({str(m.weapon), str(m.armor), str(m.accessory)})}));
    }
    ValueList switches;
    for (const auto& [map, events] : save.self_switches) {
        switches.push_back(Value::list({str(map), texts(events)}));
    }
    // The optional inn is written as a list of no or one spot, so the outer list has the same
    // length with or without an inn.
    ValueList inn;
    if (save.inn)
        inn.push_back(
            Value::list({str(save.inn->map), num(save.inn->tile.x), num(save.inn->tile.y)}));
    // The order here is the stored format. The leading 1 is the number read_adventure insists on,
    // and a field added here changes the length of 11 that it requires.
    return Value::list({
        num(1),
        num(save.save_version),
        Value::list({str(save.map), num(save.tile.x), num(save.tile.y)}),
        str(std::string(facing_word(save.facing))),
        Value::list(std::move(party)),
        text_int_pairs(save.bag),
        num(save.coins),
        texts(save.flags),
        text_int_pairs(save.vars),
        Value::list(std::move(switches)),
        Value::list(std::move(inn)),
    });
}

std::optional<AdventureSave> read_adventure(const Value& value) {
    const ValueList* l = list_of(value, 11);
    if (!l) return std::nullopt;
    const auto& e = *l;
    // Checks the items that are dereferenced directly further down; the nested ones are checked by
    // their own readers.
    if (!e[0].as_int() || *e[0].as_int() != 1 || !e[1].as_int() || !e[3].as_str() ||
        !e[6].as_int()) {
        return std::nullopt;
    }
    AdventureSave save;
    // Clamped before narrowing, so -1 becomes 0 and 5000000000 becomes 4294967295 instead of
    // wrapping to an unrelated version.
    save.save_version = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(*e[1].as_int(), 0, std::numeric_limits<std::uint32_t>::max()));
    auto spot = read_spot(e[2]);
    // An unknown facing word refuses the whole adventure; there is no fallback direction.
    auto facing = saved_facing_from_word(*e[3].as_str());
    auto party = read_member_list(e[4]);
    auto bag = read_text_int_list(e[5]);
    auto flags = read_text_list(e[7]);
    auto vars = read_text_int_list(e[8]);
    auto switches = read_each(e[9], read_switch_entry);
    auto inns = read_each(e[10], read_spot);
    // An empty list is a valid part. Only a part that could not be read is refused, so a player
    // without flags or inn still loads.
    if (!spot || !facing || !party || !bag || !flags || !vars || !switches || !inns) {
        return std::nullopt;
    }
    save.map = std::move(spot->map);
    save.tile = spot->tile;
    save.facing = *facing;
    save.party = std::move(*party);
    save.bag = std::move(*bag);
    save.coins = *e[6].as_int();
    save.flags = std::move(*flags);
    save.vars = std::move(*vars);
    save.self_switches = std::move(*switches);
    // Just the first spot is used, and an empty list leaves the inn unset.
    if (!inns->empty()) save.inn = std::move(inns->front());
    return save;
}

std::optional<std::vector<std::string>> read_text_list(const Value& value) {
    // The return type is spelled out because the two returns differ in type and read_each needs
    // the optional.
    return read_each(value, [](const Value& v) -> std::optional<std::string> {
        if (const std::string* s = v.as_str()) return *s;
        return std::nullopt;
    });
}

std::optional<std::vector<std::pair<std::string, std::int64_t>>> read_text_int_list(
    const Value& value) {
    return read_each(value,
                     [](const Value& v) -> std::optional<std::pair<std::string, std::int64_t>> {
                         const ValueList* l = list_of(v, 2);
                         if (!l || !(*l)[0].as_str() || !(*l)[1].as_int()) return std::nullopt;
                         return std::pair{*(*l)[0].as_str(), *(*l)[1].as_int()};
                     });
}

std::optional<std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>>
read_text_int_int_list(const Value& value) {
    return read_each(
        value,
        [](const Value& v) -> std::optional<std::tuple<std::string, std::int32_t, std::int32_t>> {
            // A text with two integers has the same shape as a spot, so read_spot does the
            // checking, and both numbers are cut to their low 32 bits in the same way.
            auto spot = read_spot(v);
            if (!spot) return std::nullopt;
            return std::tuple{std::move(spot->map), spot->tile.x, spot->tile.y};
        });
}

std::optional<PartyMember> read_member_entry(const Value& value) {
    const ValueList* l = list_of(value, 6);
    if (!l) return std::nullopt;
    const auto& e = *l;
    if (!e[0].as_str() || !e[1].as_int() || !e[2].as_int() || !e[3].as_int() || !e[4].as_int()) {
        return std::nullopt;
    }
    const ValueList* gear = e[5].as_list();
    if (!gear) return std::nullopt;
    PartyMember m;
    m.id = *e[0].as_str();
    // The level is forced into 1 to max_level, so a stored 0 becomes 1. The numbers below are
    // taken as stored; reconcile_adventure later limits hp and mp.
    m.level = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*e[1].as_int(), 1, max_level));
    m.xp = *e[2].as_int();
    m.hp = *e[3].as_int();
    m.mp = *e[4].as_int();
    std::string* slots[] = {&m.weapon, &m.armor, &m.accessory};
    // The gear list may have any length: ["sword"] fills the weapon and leaves the other two slots
    // empty, and items past the third are ignored. A non-string among the first three refuses the
    // member.
    for (std::size_t i = 0; i < 3 && i < gear->size(); ++i) {
        const std::string* s = (*gear)[i].as_str();
        if (!s) return std::nullopt;
        *slots[i] = *s;
    }
    return m;
}

std::optional<Party> read_member_list(const Value& value) {
    return read_each(value, read_member_entry);
}

std::optional<std::pair<std::string, std::vector<std::string>>> read_switch_entry(
    const Value& value) {
    const ValueList* l = list_of(value, 2);
    if (!l || !(*l)[0].as_str()) return std::nullopt;
    // One entry is a map id followed by its list of event ids, as in ["cave", ["chest", "door"]].
    auto events = read_text_list((*l)[1]);
    if (!events) return std::nullopt;
    return std::pair{*(*l)[0].as_str(), std::move(*events)};
}

std::vector<std::string> texts_of_values(const ValueList& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    // A value that is not a string becomes an empty text instead of being skipped, so each result
    // keeps the index of its value.
    for (const Value& v : values) out.push_back(v.as_str() ? *v.as_str() : std::string());
    return out;
}

}  // namespace morva::rpg
