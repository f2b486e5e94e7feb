#include "morva/morva-blocks/blocks/emotes/emotes_block.h"

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/declare.h"
#include "morva/morva-blocks/declared_move.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<EmoteSettings>& emote_settings_table() {
    using S = EmoteSettings;
    static const auto table = field_table<S>(
        field("wheel", &S::wheel, list_of(text(32), 8),
              std::vector<std::string>{"wave", "dance1", "cheer", "clap", "laugh", "point", "sit",
                                       "dance2"}),
        field("in_combat", &S::in_combat, boolean(), false),
        field("auto", &S::auto_play, boolean(), true), field("sit", &S::sit, boolean(), true),
        field("chat", &S::chat, boolean(), true), field("ui", &S::ui, boolean(), true));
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
    d.components.push_back(component("Emote",
                                     items<FieldDef>(field("id", text(32), empty_text()),
                                                     field("started", number(0, 1e9), num(0)),
                                                     field("until", number(0, 1e9), num(0)),
                                                     field("part", entity(), no_entity())),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Sittable",
        items<FieldDef>(field("offset", vector3(), zero3()),
                        field("yaw", number(-6.283185307179586, 6.283185307179586), num(0))),
        true, std::nullopt));
    const auto player = [] { return param("player", entity()); };
    d.events.push_back(event("Emoted", items<ParamDecl>(player(), param("id", text(32)))));
    d.events.push_back(event("Requested", items<ParamDecl>(player(), param("id", text(32)))));
    d.events.push_back(event(
        "Refused", items<ParamDecl>(player(), param("id", text(32)), param("reason", text(16)))));
    d.events.push_back(
        event("Stopped", items<ParamDecl>(param("entity", entity()), param("id", text(32)))));
    d.events.push_back(event("Sat", items<ParamDecl>(player(), param("part", entity()))));
    d.events.push_back(event("Stood", items<ParamDecl>(player())));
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
    d.tables.push_back(table(
        "animations", 16,
        items<FieldDef>(field("id", text(32), empty_text()), field("name", text(24), empty_text()),
                        field("seconds", number(0, 10), num(1)), field("loop", boolean(), no()),
                        field("move", declared_move_type(), declared_move_default()))));
    d.tables.push_back(
        table("animation_keys", 1024,
              items<FieldDef>(field("animation", text(32), empty_text()),
                              enum_field("part", one_of(dravo::stock3d::clip_part_names), "root"),
                              field("t", number(0, 10), num(0)), field("pos", vector3(), zero3()),
                              field("rot", vector3(), zero3()),
                              field("scale", vector3(), Value::vec3(1, 1, 1)),
                              enum_field("ease", one_of(dravo::stock3d::ease_names), "in_out"))));
    return d;
}

}  // namespace morva::blocks
