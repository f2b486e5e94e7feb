#include "morva/morva-blocks/blocks/emotes/live/emote_lookups.h"

#include <algorithm>

#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/vehicles/live/status.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/player_mode.h"

namespace morva::blocks {
namespace {

// The first `animations` row of that id; null when the game has none.
const GameEmote* game_row(const world::World& world, std::string_view id) {
    const EmotesContext* c = emotes_context(world);
    if (!c) return nullptr;
    for (const GameEmote& row : c->animations) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace

EmotesContext resolve_emotes_context(world::ContextResolver& r) {
    EmotesContext c;
    c.settings = read_emote_settings(r.config().settings);
    const auto keys = world::block_table(r.world(), r.block(), "animation_keys");
    for (const ValueList& row : world::block_table(r.world(), r.block(), "animations")) {
        const Value* id = item_at(row, 0);
        if (!id || !id->as_str()) continue;
        GameEmote e;
        e.id = *id->as_str();
        if (const Value* name = item_at(row, 1); name && name->as_str()) e.name = *name->as_str();
        e.clip = game_emote_clip(row, keys);
        if (row.size() >= 5) {
            DeclaredMove move = declared_move_from_value(row[4]);
            if (!declared_move_is_empty(move)) e.move = std::move(move);
        }
        c.animations.push_back(std::move(e));
    }
    c.emote = r.component("Emote");
    c.sittable = r.component("Sittable");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    c.emoted = r.event("Emoted");
    c.requested = r.event("Requested");
    c.refused = r.event("Refused");
    c.stopped = r.event("Stopped");
    c.sat = r.event("Sat");
    c.stood = r.event("Stood");
    c.chat_message = r.event_of("chat", "Message");
    c.died = r.event_of("health", "Died");
    c.damaged = r.event_of("health", "Damaged");
    c.clear_move = r.call_if_used("movement", "clear");
    return c;
}

EmoteSettings emote_settings(const world::World& world) {
    const EmotesContext* c = emotes_context(world);
    return c ? c->settings : read_emote_settings({});
}

std::optional<dravo::stock3d::StockClip> emote_clip_of(const world::World& world,
                                                       std::string_view id) {
    if (const GameEmote* row = game_row(world, id)) return row->clip;
    return avatar::emote_clip(id);
}

bool emote_known(const world::World& world, std::string_view id) {
    return avatar::emote_label(id).has_value() || game_row(world, id) != nullptr;
}

std::string emote_display_name(const world::World& world, std::string_view id) {
    if (const GameEmote* row = game_row(world, id); row && !blank(row->name)) return row->name;
    if (auto label = avatar::emote_label(id)) return std::string(*label);
    return std::string(id);
}

std::optional<DeclaredMove> emote_row_move(const world::World& world, std::string_view id) {
    const GameEmote* row = game_row(world, id);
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
