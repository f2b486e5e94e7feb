/*
 * Turns the battle screen's records into schema Values and back. An encoder writes fields in a
 * fixed order and its reader takes them by the same positions, so the two must change together.
 * Readers check the list's size first, then pull plain fields through one Items object that
 * remembers whether a read failed, and drop the whole record at the end if so. Nested records go
 * through their own readers, so a bad inner record fails the outer one. Enumerations are matched
 * by position in the name tables, whose order must follow the enumerators.
 */
#include "morva/morva-kit-rpg/screen/records.h"

#include <array>
#include <limits>
#include <string_view>

#include "lib/base/float_narrow.h"

namespace morva::kit_rpg {
namespace {

using schema::Value;
using schema::ValueList;
using EK = BattleEvent::Kind;

// Held as a signed 64-bit number so that comparing it with a negative Int works as expected.
constexpr std::int64_t u32_max = std::numeric_limits<std::uint32_t>::max();

// Position is the TargetKind value, used in both directions: "ally" at position 2 reads as the
// kind with value 2.
constexpr std::array<std::string_view, 5> target_words{"enemy", "enemies", "ally", "allies",
                                                       "self"};
// Position is the event kind's value, and event_sizes runs in the same order.
constexpr std::array<std::string_view, 14> event_names{
    "RoundStart", "Act",     "Damage", "Heal", "Mp",   "Miss", "Status",
    "Fell",       "Revived", "Defend", "Skip", "Flee", "Text", "RoundEnd"};
// Checks the number of names against the last enumerator; the order of the names is not checked.
static_assert(event_names.size() == static_cast<std::size_t>(EK::RoundEnd) + 1);
// The sizes table in read_pick follows this order too.
constexpr std::array<std::string_view, 5> pick_names{"Attack", "Skill", "Item", "Defend", "Flee"};
constexpr std::array<std::string_view, 4> target_names{"Enemy", "Hero", "All", "Me"};

Value str(std::string_view t) { return Value::string(std::string(t)); }
Value num(std::int64_t n) { return Value::integer(n); }
Value flag(bool b) { return Value::boolean(b); }

/// Typed reads of a record's items; every read marks the record bad when the kind differs.
class Items {
  public:
    // Keeps a reference, so the list must outlive this object. The reads below don't check the
    // index, so callers check the list's size before reading.
    explicit Items(const ValueList& items) : items_(items) {}

    // A wrong kind gives an empty string and lets the reading go on; the failure stays in ok_,
    // which no later read can set back to true.
    std::string text(std::size_t i) {
        const std::string* s = items_[i].as_str();
        ok_ = ok_ && s;
        return s ? *s : std::string();
    }
    std::int64_t integer(std::size_t i) {
        const std::int64_t* n = items_[i].as_int();
        ok_ = ok_ && n;
        return n ? *n : 0;
    }
    // Accepts 0 to 4294967295. A number outside that range is still cast, but the record is
    // already marked bad, so the wrapped result is not handed out.
    std::uint32_t u32(std::size_t i) {
        const std::int64_t n = integer(i);
        ok_ = ok_ && n >= 0 && n <= u32_max;
        return static_cast<std::uint32_t>(n);
    }
    std::uint32_t index(std::size_t i) { return u32(i); }
    bool boolean(std::size_t i) {
        const bool* b = items_[i].as_bool();
        ok_ = ok_ && b;
        return b && *b;
    }
    float f32(std::size_t i) {
        const double* d = items_[i].as_float();
        ok_ = ok_ && d;
        return d ? base::narrow_to_f32(*d) : 0.0f;
    }
    FighterRef ref(std::size_t i) {
        auto r = read_fighter_ref(items_[i]);
        ok_ = ok_ && r;
        return r.value_or(FighterRef{});
    }
    // A word outside the table marks the record bad; the Enemy returned then is a mere filler.
    TargetKind target(std::size_t i) {
        const std::string word = text(i);
        for (std::size_t k = 0; k < target_words.size(); ++k) {
            if (target_words[k] == word) return static_cast<TargetKind>(k);
        }
        ok_ = false;
        return TargetKind::Enemy;
    }
    template <class T, class Read>
    std::vector<T> list(std::size_t i, Read read) {
        // Gives no list if the reader refuses an element, so one bad element marks the whole
        // record bad.
        auto got = read_list_of<T>(items_[i], read);
        ok_ = ok_ && got;
        return got ? std::move(*got) : std::vector<T>{};
    }
    std::vector<std::string> texts(std::size_t i) {
        return list<std::string>(i, [](const Value& v) -> std::optional<std::string> {
            if (const std::string* s = v.as_str()) return *s;
            return std::nullopt;
        });
    }
    bool ok() const { return ok_; }

  private:
    const ValueList& items_;
    bool ok_ = true;
};

template <class T>
std::optional<T> if_ok(const Items& items, T value) {
    // Call this after the last read, since a failure counts only if it has happened by now.
    if (!items.ok()) return std::nullopt;
    return value;
}

/// The index of the variant a List's first item names, or none.
template <std::size_t N>
std::optional<std::size_t> variant_of(const ValueList& items,
                                      const std::array<std::string_view, N>& names) {
    // The emptiness test must come first, as items[0] needs an item to look at.
    if (items.empty() || !items[0].as_str()) return std::nullopt;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == *items[0].as_str()) return i;
    }
    return std::nullopt;
}

/// The number of items of each event's form, name included.
constexpr std::array<std::size_t, 14> event_sizes{2, 7, 7, 4, 3, 2, 4, 2, 3, 2, 3, 2, 2, 2};

Value texts(const std::vector<std::string>& list) {
    return encode_list_of(list, [](const std::string& s) { return str(s); });
}

}  // namespace

std::string target_word(TargetKind kind) {
    return std::string(target_words[static_cast<std::size_t>(kind)]);
}

Value encode_fighter_ref(FighterRef ref) {
    // Widened to signed 64 bits first: with an unsigned 32-bit slot, -1 - slot would wrap round
    // instead of going negative. Enemy 0 becomes -1, so it can't be mistaken for hero 0.
    const std::int64_t slot = ref.slot;
    return num(ref.side == rpg::Side::Hero ? slot : -1 - slot);
}

std::optional<FighterRef> read_fighter_ref(const Value& value) {
    const std::int64_t* n = value.as_int();
    if (!n) return std::nullopt;
    // Undoes the encoding: -3 gives slot 2. Even the lowest 64-bit number doesn't overflow in -1 -
    // n; it gives the highest one, which the range test then refuses.
    const std::int64_t slot = *n < 0 ? -1 - *n : *n;
    // A slot past 32 bits names no fighter of any battle.
    if (slot > u32_max) return std::nullopt;
    return FighterRef{*n < 0 ? rpg::Side::Enemy : rpg::Side::Hero,
                      static_cast<std::uint32_t>(slot)};
}

Value encode_skill_view(const SkillView& v) {
    return Value::list(
        {str(v.id), str(v.name), str(v.description), num(v.cost), str(target_word(v.target))});
}

std::optional<SkillView> read_skill_view(const Value& value) {
    // With the size fixed at 5, positions 0 to 4 below are in range.
    const ValueList* l = list_of_size(value, 5);
    if (!l) return std::nullopt;
    Items it(*l);
    SkillView v{it.text(0), it.text(1), it.text(2), it.integer(3), it.target(4)};
    return if_ok(it, std::move(v));
}

Value encode_item_view(const ItemView& v) {
    return Value::list({str(v.id), str(v.name), num(v.count), str(target_word(v.target))});
}

std::optional<ItemView> read_item_view(const Value& value) {
    const ValueList* l = list_of_size(value, 4);
    if (!l) return std::nullopt;
    Items it(*l);
    // Just the kinds of the fields and the target word are checked; a negative count is read as it
    // stands.
    ItemView v{it.text(0), it.text(1), it.integer(2), it.target(3)};
    return if_ok(it, std::move(v));
}

Value encode_fighter_view(const FighterView& v) {
    // x goes out through Value::number and not num, because f32 on the reading side takes nothing
    // but a Float.
    return Value::list({str(v.id), str(v.name), str(v.picture), num(v.hp), num(v.max_hp), num(v.mp),
                        num(v.max_mp), texts(v.statuses), flag(v.can_act), Value::number(v.x),
                        encode_list_of(v.skills, encode_skill_view)});
}

std::optional<FighterView> read_fighter_view(const Value& value) {
    const ValueList* l = list_of_size(value, 11);
    if (!l) return std::nullopt;
    Items it(*l);
    FighterView v;
    v.id = it.text(0);
    v.name = it.text(1);
    v.picture = it.text(2);
    // No relation between these numbers is checked: an hp above max_hp reads without failing.
    v.hp = it.integer(3);
    v.max_hp = it.integer(4);
    v.mp = it.integer(5);
    v.max_mp = it.integer(6);
    v.statuses = it.texts(7);
    v.can_act = it.boolean(8);
    v.x = it.f32(9);
    v.skills = it.list<SkillView>(10, read_skill_view);
    return if_ok(it, std::move(v));
}

Value encode_view(const View& v) {
    return Value::list({num(v.round), encode_list_of(v.heroes, encode_fighter_view),
                        encode_list_of(v.enemies, encode_fighter_view),
                        encode_list_of(v.items, encode_item_view), flag(v.can_flee),
                        str(v.background), flag(v.choosing)});
}

std::optional<View> read_view(const Value& value) {
    const ValueList* l = list_of_size(value, 7);
    if (!l) return std::nullopt;
    Items it(*l);
    View v;
    // The round must fit 32 unsigned bits, unlike the hp and mp figures, which may be any Int.
    v.round = it.u32(0);
    // Failure climbs through the levels: a bad skill fails its fighter, the fighter fails this
    // list, and the list fails the view.
    v.heroes = it.list<FighterView>(1, read_fighter_view);
    v.enemies = it.list<FighterView>(2, read_fighter_view);
    v.items = it.list<ItemView>(3, read_item_view);
    v.can_flee = it.boolean(4);
    v.background = it.text(5);
    v.choosing = it.boolean(6);
    return if_ok(it, std::move(v));
}

// Writes the name and then just the fields this kind uses. The number of items must agree with
// event_sizes: Damage has its name and six fields, which makes 7. A field added here needs a
// change there and in read_battle_event.
Value encode_battle_event(const BattleEvent& e) {
    ValueList out{str(event_names[static_cast<std::size_t>(e.kind)])};
    const Value who = encode_fighter_ref(e.who);
    switch (e.kind) {
        case EK::RoundStart:
        case EK::RoundEnd:
            out.push_back(num(e.amount));
            break;
        case EK::Act:
            out.insert(out.end(), {who, str(e.name), str(e.skill), str(e.effect), str(e.element),
                                   flag(e.flag)});
            break;
        case EK::Damage:
            out.insert(out.end(), {who, num(e.amount), num(e.value), flag(e.flag), flag(e.weak),
                                   flag(e.resist)});
            break;
        case EK::Heal:
            out.insert(out.end(), {who, num(e.amount), num(e.value)});
            break;
        case EK::Mp:
        case EK::Revived:
            // For these two kinds the amount is not written, so it is lost on the way through.
            out.insert(out.end(), {who, num(e.value)});
            break;
        case EK::Miss:
        case EK::Fell:
        case EK::Defend:
            out.push_back(who);
            break;
        case EK::Status:
            out.insert(out.end(), {who, str(e.name), flag(e.flag)});
            break;
        case EK::Skip:
            out.insert(out.end(), {who, str(e.name)});
            break;
        case EK::Flee:
            out.push_back(flag(e.flag));
            break;
        case EK::Text:
            out.push_back(str(e.name));
            break;
    }
    return Value::list(std::move(out));
}

std::optional<BattleEvent> read_battle_event(const Value& value) {
    const ValueList* l = value.as_list();
    if (!l) return std::nullopt;
    const auto variant = variant_of(*l, event_names);
    // The size depends on the name, so the name is looked up first. A "Miss" with one fighter
    // reference has 2 items and passes; with a third item it is refused.
    if (!variant || l->size() != event_sizes[*variant]) return std::nullopt;
    Items it(*l);
    // Fields the kind doesn't carry keep their defaults, so an event comes back equal only if it
    // had defaults there to begin with.
    BattleEvent e;
    e.kind = static_cast<EK>(*variant);
    switch (e.kind) {
        case EK::RoundStart:
        case EK::RoundEnd:
            // Read through u32, so a negative number fails here, while the amounts of Damage and
            // Heal may be negative.
            e.amount = it.u32(1);
            break;
        case EK::Act:
            e.who = it.ref(1);
            e.name = it.text(2);
            e.skill = it.text(3);
            e.effect = it.text(4);
            e.element = it.text(5);
            e.flag = it.boolean(6);
            break;
        case EK::Damage:
            e.who = it.ref(1);
            e.amount = it.integer(2);
            e.value = it.integer(3);
            e.flag = it.boolean(4);
            e.weak = it.boolean(5);
            e.resist = it.boolean(6);
            break;
        case EK::Heal:
            e.who = it.ref(1);
            e.amount = it.integer(2);
            e.value = it.integer(3);
            break;
        case EK::Mp:
        case EK::Revived:
            e.who = it.ref(1);
            e.value = it.integer(2);
            break;
        case EK::Miss:
        case EK::Fell:
        case EK::Defend:
            e.who = it.ref(1);
            break;
        case EK::Status:
            e.who = it.ref(1);
            e.name = it.text(2);
            e.flag = it.boolean(3);
            break;
        case EK::Skip:
            e.who = it.ref(1);
            e.name = it.text(2);
            break;
        case EK::Flee:
            e.flag = it.boolean(1);
            break;
        case EK::Text:
            e.name = it.text(1);
            break;
    }
    return if_ok(it, std::move(e));
}

Value encode_level_line(const LevelLine& line) {
    return Value::list({str(line.hero), num(line.level), texts(line.learned)});
}

std::optional<LevelLine> read_level_line(const Value& value) {
    const ValueList* l = list_of_size(value, 3);
    if (!l) return std::nullopt;
    Items it(*l);
    // The level is held to 32 unsigned bits; learned may be an empty list.
    LevelLine line{it.text(0), it.u32(1), it.texts(2)};
    return if_ok(it, std::move(line));
}

Value encode_drop(const std::pair<std::string, std::int64_t>& drop) {
    return Value::list({str(drop.first), num(drop.second)});
}

std::optional<std::pair<std::string, std::int64_t>> read_drop(const Value& value) {
    const ValueList* l = list_of_size(value, 2);
    if (!l) return std::nullopt;
    Items it(*l);
    std::pair<std::string, std::int64_t> drop{it.text(0), it.integer(1)};
    return if_ok(it, std::move(drop));
}

Value encode_pick_target(const PickTarget& t) {
    ValueList out{str(target_names[static_cast<std::size_t>(t.kind)])};
    // All and Me need no slot, so they are a List of one word, while enemy 2 is "Enemy" followed
    // by 2.
    if (t.kind == PickTarget::Kind::Enemy || t.kind == PickTarget::Kind::Hero) {
        out.push_back(num(t.slot));
    }
    return Value::list(std::move(out));
}

std::optional<PickTarget> read_pick_target(const Value& value) {
    const ValueList* l = value.as_list();
    if (!l) return std::nullopt;
    const auto variant = variant_of(*l, target_names);
    if (!variant) return std::nullopt;
    PickTarget t{static_cast<PickTarget::Kind>(*variant), 0};
    const bool slotted = t.kind == PickTarget::Kind::Enemy || t.kind == PickTarget::Kind::Hero;
    // Checked both ways: an Enemy without a slot and a Me with one are both refused. It also makes
    // position 1 valid for the read below.
    if (l->size() != (slotted ? 2u : 1u)) return std::nullopt;
    if (!slotted) return t;
    Items it(*l);
    t.slot = it.index(1);
    return if_ok(it, t);
}

Value encode_pick(const Pick& p) {
    ValueList out{str(pick_names[static_cast<std::size_t>(p.kind)])};
    switch (p.kind) {
        case Pick::Kind::Attack:
            // A plain slot and not a fighter reference: enemy 2 is written as 2 here, not as -3.
            out.push_back(num(p.enemy));
            break;
        case Pick::Kind::Skill:
        case Pick::Kind::Item:
            out.push_back(str(p.id));
            out.push_back(encode_pick_target(p.target));
            break;
        case Pick::Kind::Defend:
        case Pick::Kind::Flee:
            break;
    }
    return Value::list(std::move(out));
}

std::optional<Pick> read_pick(const Value& value) {
    const ValueList* l = value.as_list();
    if (!l) return std::nullopt;
    const auto variant = variant_of(*l, pick_names);
    if (!variant) return std::nullopt;
    Pick p;
    p.kind = static_cast<Pick::Kind>(*variant);
    // Items per kind, name included, in the order of pick_names: Attack has a slot, Skill and Item
    // an id and a target, Defend and Flee nothing more.
    constexpr std::array<std::size_t, 5> sizes{2, 3, 3, 1, 1};
    if (l->size() != sizes[*variant]) return std::nullopt;
    Items it(*l);
    if (p.kind == Pick::Kind::Attack) p.enemy = it.index(1);
    if (p.kind == Pick::Kind::Skill || p.kind == Pick::Kind::Item) {
        p.id = it.text(1);
        // The target is a record of its own, read outside Items, so its failure has to be returned
        // here; the flag in Items would not show it.
        auto target = read_pick_target((*l)[2]);
        if (!target) return std::nullopt;
        p.target = *target;
    }
    return if_ok(it, std::move(p));
}

Value encode_pick_entry(const PickEntry& entry) {
    return Value::list({num(entry.hero), encode_pick(entry.pick)});
}

std::optional<PickEntry> read_pick_entry(const Value& value) {
    const ValueList* l = list_of_size(value, 2);
    if (!l) return std::nullopt;
    Items it(*l);
    const std::uint32_t hero = it.u32(0);
    auto pick = read_pick((*l)[1]);
    // Two failures meet here: the hero number is tracked by Items and the pick by its own
    // optional. Whether that hero exists in the battle is not checked.
    if (!it.ok() || !pick) return std::nullopt;
    return PickEntry{hero, std::move(*pick)};
}

}  // namespace morva::kit_rpg
