#include "morva/morva-blocks/blocks/emotes/reads/emotes_context.h"

#include <algorithm>
#include <utility>

#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"

namespace morva::blocks {

EmotesContext resolve_emotes_context(world::ContextResolver& r) {
    EmotesContext c;
    c.settings = read_emote_settings(r.config().settings);
    const std::vector<AnimationKeyRow> keys = r.rows("animation_keys", AnimationKeyRow::table());
    for (AnimationRow& row : r.rows("animations", AnimationRow::table())) {
        GameEmote e;
        e.clip = game_emote_clip(row, keys);
        e.id = std::move(row.id);
        e.name = std::move(row.name);
        DeclaredMove move = declared_move_from_value(row.move);
        if (!declared_move_is_empty(move)) e.move = std::move(move);
        c.animations.push_back(std::move(e));
    }
    c.emote = r.component("Emote");
    c.sittable = r.component("Sittable");
    c.transform = r.kind("Transform");
    c.part = r.kind("Part");
    if (c.transform) c.transform_position = r.field(*c.transform, "position");
    if (c.part) c.part_size = r.field(*c.part, "size");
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

const EmoteSettings& emote_settings(const world::World& world) {
    static const EmoteSettings defaults = read_emote_settings({});
    const EmotesContext* c = emotes_context(world);
    return c ? c->settings : defaults;
}

DeclaredMove emote_hold_move(double seconds) {
    DeclaredMove move;
    move.key = std::string(emote_hold_key);
    move.freeze = true;
    move.stack = 2;  // replace
    move.seconds = seconds > 0 ? std::min(seconds, 3600.0) : 0.0;
    return move;
}

const GameEmote* game_emote(const world::World& world, std::string_view id) {
    const EmotesContext* c = emotes_context(world);
    if (!c) return nullptr;
    for (const GameEmote& row : c->animations) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace morva::blocks
