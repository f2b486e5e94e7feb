#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"

#include <algorithm>

#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {
namespace {

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

std::optional<dravo::stock3d::StockClip> emote_clip_of(const world::World& world,
                                                       std::string_view id) {
    if (const GameEmote* row = game_emote(world, id)) return row->clip;
    return avatar::emote_clip(id);
}

bool emote_known(const world::World& world, std::string_view id) {
    return avatar::emote_label(id).has_value() || game_emote(world, id) != nullptr;
}

std::string emote_display_name(const world::World& world, std::string_view id) {
    if (const GameEmote* row = game_emote(world, id); row && !blank(row->name)) return row->name;
    if (auto label = avatar::emote_label(id)) return std::string(*label);
    return std::string(id);
}

std::optional<DeclaredMove> emote_row_move(const world::World& world, std::string_view id) {
    const GameEmote* row = game_emote(world, id);
    return row ? row->move : std::nullopt;
}

std::vector<std::string> wheel_emotes(const world::World& world) {
    const EmotesContext* c = emotes_context(world);
    if (!c) return {};
    std::vector<std::string> out;
    for (const std::string& id : c->settings.wheel) {
        if (emote_known(world, id)) out.push_back(id);
    }
    return out;
}

std::optional<std::string_view> emote_at_wheel_slot(const world::World& world, std::uint8_t slot) {
    const EmotesContext* c = emotes_context(world);
    if (slot == 0 || !c) return std::nullopt;
    // The slot counts the wheel's known ids, as `wheel_emotes` lists them.
    std::uint8_t seen = 0;
    for (const std::string& id : c->settings.wheel) {
        if (emote_known(world, id) && ++seen == slot) return id;
    }
    return std::nullopt;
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
