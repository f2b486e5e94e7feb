/*
 * Translates between the typed messages and the value lists sent over the UI channel, in both
 * directions. Each reader looks at the name first, then the length, then the items, and builds its
 * result only when everything has the expected type. Encoders and readers share no layout table,
 * so a change to the order or number of items must be made in both. The file also puts living
 * enemies in the order of their position for target picking.
 */
#include "morva/morva-kit-rpg/screen/messages.h"

#include <algorithm>
#include <compare>
#include <limits>

namespace morva::kit_rpg {
namespace {

using schema::Value;
using schema::ValueList;

const std::string* name_of(const ValueList& values) {
    // Null stands for an empty list as well as for a first item that is not text.
    return values.empty() ? nullptr : values[0].as_str();
}

}  // namespace

ValueList encode_screen_message(const ScreenMessage& m) {
    using K = ScreenMessage::Kind;
    switch (m.kind) {
        case K::Open:
            // The reader finds these items by index: view at 1, speed at 2.
            return {Value::string("Open"), encode_view(m.view), Value::boolean(m.fast)};
        case K::Play:
            return {Value::string("Play"), encode_list_of(m.events, encode_battle_event),
                    encode_view(m.view)};
        case K::End:
            return {Value::string("End"),
                    Value::string(m.end.outcome),
                    Value::integer(m.end.xp),
                    Value::integer(m.end.gold),
                    encode_list_of(m.end.drops, encode_drop),
                    encode_list_of(m.end.level_ups, encode_level_line),
                    Value::string(m.end.note)};
        case K::Close:
            return {Value::string("Close")};
    }
    // Reached only by a kind outside the enum; the empty list it gives is one the reader refuses.
    return {};
}

std::optional<ScreenMessage> read_screen_message(const ValueList& values) {
    const std::string* name = name_of(values);
    if (!name) return std::nullopt;
    ScreenMessage m;
    // The length test comes before any indexing, so the items read below are known to exist.
    if (*name == "Open" && values.size() == 3) {
        auto view = read_view(values[1]);
        if (!view || !values[2].as_bool()) return std::nullopt;
        m.kind = ScreenMessage::Kind::Open;
        m.view = std::move(*view);
        m.fast = *values[2].as_bool();
        return m;
    }
    if (*name == "Play" && values.size() == 3) {
        auto events = read_list_of<BattleEvent>(values[1], read_battle_event);
        auto view = read_view(values[2]);
        if (!events || !view) return std::nullopt;
        m.kind = ScreenMessage::Kind::Play;
        m.events = std::move(*events);
        m.view = std::move(*view);
        return m;
    }
    if (*name == "End" && values.size() == 7) {
        auto drops = read_list_of<std::pair<std::string, std::int64_t>>(values[4], read_drop);
        auto lines = read_list_of<LevelLine>(values[5], read_level_line);
        // Every item is tested here because the lines that build the card dereference them without
        // another check.
        if (!values[1].as_str() || !values[2].as_int() || !values[3].as_int() || !drops || !lines ||
            !values[6].as_str()) {
            return std::nullopt;
        }
        m.kind = ScreenMessage::Kind::End;
        m.end = BattleEnd{*values[1].as_str(), *values[2].as_int(), *values[3].as_int(),
                          std::move(*drops),   std::move(*lines),   *values[6].as_str()};
        return m;
    }
    if (*name == "Close" && values.size() == 1) {
        m.kind = ScreenMessage::Kind::Close;
        return m;
    }
    // Unknown names end here, and so do known names with the wrong number of items.
    return std::nullopt;
}

BlockUiUpdate battle_screen_message(ScreenMessage message) {
    return BlockUiUpdate{"rpg", encode_screen_message(message)};
}

ValueList encode_screen_answer(const ScreenAnswer& a) {
    if (a.kind == ScreenAnswer::Kind::Done) return {Value::string("Done")};
    // Any kind but Done is written as a round with its picks.
    return {Value::string("Round"), Value::integer(a.round),
            encode_list_of(a.picks, encode_pick_entry)};
}

std::optional<ScreenAnswer> read_screen_answer(const ValueList& values) {
    const std::string* name = name_of(values);
    if (!name) return std::nullopt;
    if (*name == "Done") {
        if (values.size() != 1) return std::nullopt;
        return ScreenAnswer{ScreenAnswer::Kind::Done, 0, {}};
    }
    if (*name != "Round" || values.size() != 3) return std::nullopt;
    const std::int64_t* round = values[1].as_int();
    // The number must fit 32 bits before the cast: 4294967295 is accepted, while 4294967296 would
    // wrap to 0 and pass for another round.
    if (!round || *round < 0 || *round > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    auto picks = read_list_of<PickEntry>(values[2], read_pick_entry);
    if (!picks) return std::nullopt;
    return ScreenAnswer{ScreenAnswer::Kind::Round, static_cast<std::uint32_t>(*round),
                        std::move(*picks)};
}

std::vector<PickTarget> enemy_targets_by_x(const View& view) {
    std::vector<std::uint32_t> living;
    for (std::uint32_t i = 0; i < view.enemies.size(); ++i) {
        // Fallen enemies are left out, but the indices kept are those of the full enemy list.
        if (view.enemies[i].hp > 0) living.push_back(i);
    }
    std::stable_sort(living.begin(), living.end(), [&](std::uint32_t a, std::uint32_t b) {
        // `strong_order` ranks NaN and tells -0.0 from 0.0, so the sort gets a consistent order
        // for any float. A plain `<` would break the sort's rules on NaN.
        return std::strong_order(view.enemies[a].x, view.enemies[b].x) < 0;
    });
    std::vector<PickTarget> out;
    // Living enemies at x 5, 2 and 2 come out as indices 1, 2, 0; the stable sort keeps 1 ahead of
    // 2.
    for (std::uint32_t i : living) out.push_back(PickTarget{PickTarget::Kind::Enemy, i});
    return out;
}

}  // namespace morva::kit_rpg
