#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"

#include <algorithm>

#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {
namespace {

bool flag_at(std::span<const Value> values, std::size_t at, bool fallback) {
    const Value* v = item_at(values, at);
    return v && v->as_bool() ? *v->as_bool() : fallback;
}

// The first `animations` row of that id; null when the game has none.
const ValueList* game_row(const world::World& world, std::string_view id) {
    for (const ValueList& row : world::block_table(world, "emotes", "animations")) {
        const Value* first = item_at(row, 0);
        if (first && first->as_str() && *first->as_str() == id) return &row;
    }
    return nullptr;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

EmoteSettings read_emote_settings(std::span<const Value> values) {
    namespace s = emote_setting;
    EmoteSettings out;
    out.wheel = emote_wheel(values);
    out.in_combat = flag_at(values, s::in_combat, false);
    out.auto_play = flag_at(values, s::auto_play, true);
    out.sit = flag_at(values, s::sit, true);
    out.chat = flag_at(values, s::chat, true);
    out.ui = flag_at(values, s::ui, true);
    return out;
}

EmoteSettings emote_settings(const world::World& world) {
    return read_emote_settings(world::block_settings(world, "emotes"));
}

std::optional<dravo::stock3d::StockClip> emote_clip_of(const world::World& world,
                                                       std::string_view id) {
    if (const ValueList* row = game_row(world, id))
        return game_emote_clip(*row, world::block_table(world, "emotes", "animation_keys"));
    return avatar::emote_clip(id);
}

bool emote_known(const world::World& world, std::string_view id) {
    return avatar::emote_label(id).has_value() || game_row(world, id) != nullptr;
}

std::string emote_display_name(const world::World& world, std::string_view id) {
    if (const ValueList* row = game_row(world, id)) {
        const Value* name = item_at(*row, 1);
        if (name && name->as_str() && !blank(*name->as_str())) return *name->as_str();
    }
    if (auto label = avatar::emote_label(id)) return std::string(*label);
    return std::string(id);
}

std::optional<DeclaredMove> emote_row_move(const world::World& world, std::string_view id) {
    const ValueList* row = game_row(world, id);
    if (!row || row->size() < 5) return std::nullopt;
    DeclaredMove move = declared_move_from_value((*row)[4]);
    if (declared_move_is_empty(move)) return std::nullopt;
    return move;
}

std::vector<std::string> wheel_emotes(const world::World& world) {
    if (!world::block_entry(world, "emotes")) return {};
    std::vector<std::string> out;
    for (std::string& id : emote_settings(world).wheel) {
        if (emote_known(world, id)) out.push_back(std::move(id));
    }
    return out;
}

std::optional<std::string> emote_at_wheel_slot(const world::World& world, std::uint8_t slot) {
    if (slot == 0) return std::nullopt;
    std::vector<std::string> ids = wheel_emotes(world);
    if (slot > ids.size()) return std::nullopt;
    return std::move(ids[slot - 1]);
}

std::vector<std::pair<std::string, std::string>> emote_for_bot(const world::World& world,
                                                               ScriptId player) {
    std::vector<std::pair<std::string, std::string>> out;
    if (world::is_spectator(world, player) ||
        world::vehicle::vehicle_drive_state(world, player).has_value())
        return out;
    for (std::string& id : wheel_emotes(world)) {
        std::string name = emote_display_name(world, id);
        out.emplace_back(std::move(id), std::move(name));
    }
    return out;
}

void add_emote_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    if (emote_settings(world).wheel.empty()) return;
    if (std::ranges::any_of(actions, [](const auto& a) { return a.id == "emote"; })) return;
    dravo::package::ActionDef emote = dravo::package::new_action("emote");
    emote.label = "Emote";
    emote.icon = "star";
    emote.priority = 7;
    for (char32_t key : {U'g', U'v', U'x', U'z'}) {
        if (std::ranges::none_of(actions, [&](const auto& a) { return a.key == key; })) {
            emote.key = key;
            break;
        }
    }
    actions.push_back(std::move(emote));
}

}  // namespace morva::blocks
