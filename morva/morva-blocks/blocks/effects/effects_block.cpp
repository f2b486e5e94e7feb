#include "morva/morva-blocks/blocks/effects/effects_block.h"

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-blocks/blocks/effects/effects_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<EffectsSettings>& effects_settings_table() {
    using S = EffectsSettings;
    static const auto table =
        field_table<S>(field("max_tweens", &S::max_tweens, integer(0, 4096), 256),
                       field("max_emitters", &S::max_emitters, integer(0, 1024), 64),
                       field("sounds", &S::sounds, boolean(), true),
                       field("music_volume", &S::music_volume, number(0, 1), num(0.6)),
                       field("auto", &S::auto_cues, boolean(), true));
    return table;
}

FieldType particle_preset_type() {
    return one_of({"hit", "pickup", "explosion", "sparkle", "smoke", "confetti", "splash", "dust",
                   "fire", "heal", "flash", "ring", "swirl", "sparks", "motes"});
}

BlockDescriptor declare_effects_block() {
    BlockDescriptor d;
    d.name = "effects";
    d.version = {1, 1};
    d.settings = effects_settings_table().fields();

    // These lower bounds are the single-precision values the client works with.
    const double f05 = static_cast<double>(0.05f);
    const double f1 = static_cast<double>(0.1f);
    const double f02 = static_cast<double>(0.02f);
    const Value identity = Value::rotation({0, 0, 0, 1});
    auto eases = [] { return one_of(dravo::stock3d::ease_names); };
    d.components.push_back(component(
        "Tween",
        items<FieldDef>(field("from_position", vector3(), zero3()),
                        field("from_rotation", rotation(), identity),
                        field("to_position", vector3(), zero3()), field("moves", boolean(), no()),
                        enum_field("turn", one_of({"keep", "yaw", "rotation"}), "keep"),
                        field("yaw", number(-1000000, 1000000), num(0)),
                        field("rotation", rotation(), identity),
                        field("seconds", number(f05, 3600), num(1)),
                        enum_field("ease", eases(), "in_out"),
                        enum_field("mode", one_of({"once", "loop", "ping_pong"}), "once"),
                        field("started", number(0, 4294967296.0), num(0)),
                        field("path", list_of(vector3(), 16), empty_list())),
        true, std::nullopt));
    d.components.push_back(component(
        "Emitter",
        items<FieldDef>(enum_field("preset", particle_preset_type(), "fire"),
                        field("color", color(), Value::color({1, 1, 1})),
                        field("tinted", boolean(), no()), field("rate", number(0, 100), num(10)),
                        field("scale", number(f1, 10), num(1)), field("enabled", boolean(), yes())),
        true, std::nullopt));
    d.components.push_back(component(
        "Music",
        items<FieldDef>(field("cue", text(32), empty_text()), field("everyone", boolean(), no())),
        true, std::nullopt));
    d.components.push_back(component("EffectLevels",
                                     items<FieldDef>(field("music", number(-1, 1), num(-1)),
                                                     field("effects", number(-1, 1), num(-1)),
                                                     field("everyone", boolean(), no())),
                                     true, std::nullopt));
    d.components.push_back(component(
        "Gesture",
        items<FieldDef>(field("id", text(16), empty_text()), field("at", number(0, 1e9), num(0)),
                        field("hurt", number(0, 1e9), num(0))),
        true, std::nullopt));
    d.components.push_back(
        component("Telegraph",
                  items<FieldDef>(field("radius", number(0.3, 30), num(3)),
                                  field("started", number(0, 1e9), num(0)),
                                  field("seconds", number(0.1, 30), num(1.5)),
                                  field("color", color(), Value::color({1.0f, 0.12f, 0.1f}))),
                  true, std::nullopt));
    d.events.push_back(event("TweenDone", items<ParamDecl>(param("part", entity()))));

    auto players = [] { return param("players", list_of(entity(), 128)); };
    d.functions.push_back(function(
        "tween",
        items<ParamDecl>(param("part", entity()), one_or_none("position", vector3()),
                         one_or_none("yaw", number(-1000000, 1000000)),
                         one_or_none("rotation", rotation()),
                         one_or_none("seconds", number(f05, 3600)), one_or_none("ease", text(16)),
                         one_or_none("mode", text(16)), param("path", list_of(vector3(), 16))),
        boolean(), {}));
    d.functions.push_back(
        function("stop", items<ParamDecl>(param("part", entity())), boolean(), {}));
    d.functions.push_back(
        function("play",
                 items<ParamDecl>(param("effect", text(16)), param("position", vector3()),
                                  one_or_none("color", color()),
                                  one_or_none("scale", number(f1, 10)), players()),
                 std::nullopt, {}));
    d.functions.push_back(
        function("sound",
                 items<ParamDecl>(param("name", text(32)), one_or_none("position", vector3()),
                                  param("player", entity()), one_or_none("volume", number(0, 1))),
                 std::nullopt, {}));
    d.functions.push_back(
        function("music", items<ParamDecl>(param("cue", text(32)), param("player", entity())),
                 std::nullopt, {}));
    d.functions.push_back(
        function("shake",
                 items<ParamDecl>(param("player", entity()), one_or_none("strength", number(0, 1)),
                                  one_or_none("seconds", number(0, 2))),
                 std::nullopt, {}));
    d.functions.push_back(
        function("volume",
                 items<ParamDecl>(param("kind", one_of({"music", "effects"})),
                                  param("level", number(0, 1)), param("player", entity())),
                 std::nullopt, {}));
    d.functions.push_back(function("auto", {}, boolean(), {}));
    d.functions.push_back(function(
        "beam",
        items<ParamDecl>(param("from", vector3()), param("to", vector3()),
                         one_or_none("color", color()), one_or_none("seconds", number(f05, 5)),
                         one_or_none("width", number(f02, 2)), players()),
        std::nullopt, {}));
    d.functions.push_back(function(
        "gesture",
        items<ParamDecl>(param("figure", entity()),
                         param("act", one_of({"cast", "raise", "slam", "strike", "flinch"}))),
        boolean(), {}));
    d.functions.push_back(function(
        "telegraph",
        items<ParamDecl>(param("position", vector3()), one_or_none("radius", number(0.3, 30)),
                         one_or_none("seconds", number(f1, 30)), one_or_none("color", color())),
        entity(), {}));
    d.systems.push_back(system("tweens", 0));
    d.systems.push_back(system("telegraphs", 0));
    d.always_on = true;
    d.checks_own_arguments = true;
    return d;
}

}  // namespace morva::blocks
