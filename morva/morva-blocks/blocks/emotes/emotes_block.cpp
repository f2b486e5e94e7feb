#include "morva/morva-blocks/blocks/emotes/emotes_block.h"

#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_rows.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<EmoteSettings>& EmoteSettings::table() {
    using S = EmoteSettings;
    static const auto table =
        field_table<S>(field("wheel", &S::wheel, list_of(text(32), 8)),
                       field("in_combat", &S::in_combat, boolean()),
                       field("auto", &S::auto_play, boolean()), field("sit", &S::sit, boolean()),
                       field("chat", &S::chat, boolean()), field("ui", &S::ui, boolean()));
    return table;
}

EmoteSettings read_emote_settings(std::span<const Value> values) {
    EmoteSettings s = emote_settings_table().read(values);
    std::erase_if(s.wheel, [](const std::string& id) { return id.empty(); });
    return s;
}

BlockDescriptor declare_emotes_block() {
    BlockDescriptor d;
    d.name = "emotes";
    d.version = {1, 0};
    d.settings = emote_settings_table().fields();
    d.components.push_back(component("Emote", EmoteRecord::table(), true));
    d.components.push_back(component("Sittable", SittableRecord::table(), true));
    d.events.push_back(event("Emoted", EmotePlayed::table()));
    d.events.back().known = KnownEvent::emote_played;
    d.events.push_back(event("Requested", EmotePlayed::table()));
    d.events.push_back(event("Refused", EmoteRefused::table()));
    d.events.back().known = KnownEvent::emote_refused;
    d.events.push_back(event("Stopped", EmoteStopped::table()));
    d.events.push_back(event("Sat", EmoteSat::table()));
    d.events.back().known = KnownEvent::emote_sat;
    d.events.push_back(event("Stood", EmotePlayer::table()));
    d.events.back().known = KnownEvent::emote_stood;
    const auto player = [] { return param("player", entity()); };
    d.functions.push_back(
        function("play",
                 items<ParamDecl>(param("entity", entity()), param("id", text(32)),
                                  param("loop", list_of(boolean(), 1)),
                                  param("seconds", list_of(number(0, 3600), 1))),
                 boolean(), {}));
    d.functions.push_back(
        function("stop", items<ParamDecl>(param("entity", entity())), boolean(), {}));
    d.functions.push_back(
        function("playing", items<ParamDecl>(param("entity", entity())), text(64), {}));
    d.functions.push_back(
        function("sit", items<ParamDecl>(player(), param("part", entity())), boolean(), {}));
    d.functions.push_back(function("stand", items<ParamDecl>(player()), boolean(), {}));
    d.functions.push_back(function("name", items<ParamDecl>(param("id", text(32))), text(64), {}));
    d.functions.push_back(function("ui", {}, boolean(), {}));
    d.systems.push_back(system("emotes", 0));
    d.tables.push_back(table("animations", 16, AnimationRow::table().fields()));
    d.tables.push_back(table("animation_keys", 1024, AnimationKeyRow::table().fields()));
    // After the pets' check, before the trading's.
    d.settings_steps.later_check = {check_emote_settings, false, 60};
    return d;
}

}  // namespace morva::blocks
