/*
 * Declares the effects block as data: its settings, the components and event it adds, the
 * functions scripts call with the shape of their arguments, and its systems. Settings, components
 * and the event take their fields from typed tables, so that the declared ranges and the members
 * behind them come from one place. The settings table is built once and shared, while a descriptor
 * is filled afresh for each caller. Nothing here carries out an effect.
 */
#include "morva/morva-blocks/blocks/effects/effects_block.h"

#include "morva/morva-blocks/blocks/effects/effects_records.h"
#include "morva/morva-blocks/blocks/effects/effects_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<EffectsSettings>& effects_settings_table() {
    using S = EffectsSettings;
    static const auto table =
        field_table<S>(field("max_tweens", &S::max_tweens, integer(0, 4096)),
                       field("max_emitters", &S::max_emitters, integer(0, 1024)),
                       field("sounds", &S::sounds, boolean()),
                       // Declared as the decimal 0.6, which the single-precision member holds
                       // as near as it can.
                       field("music_volume", &S::music_volume, number(0, 1), num(0.6)),
                       field("auto", &S::auto_cues, boolean()));
    return table;
}

// An entry's place in this list is its index, so one put in the middle shifts those after it.
// EmitterRecord uses the same list for its preset, by name for its default.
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
    // 0.1f widens to about 0.1000000015, a little above the decimal 0.1, and 0.02f to about
    // 0.0199999996, a little below 0.02.
    const double f1 = static_cast<double>(0.1f);
    const double f02 = static_cast<double>(0.02f);
    d.components.push_back(component("Tween", TweenRecord::table(), true));
    d.components.push_back(component("Emitter", EmitterRecord::table(), true));
    d.components.push_back(component("Music", MusicRecord::table(), true));
    d.components.push_back(component("EffectLevels", EffectLevelsRecord::table(), true));
    d.components.push_back(component("Gesture", GestureRecord::table(), true));
    d.components.push_back(component("Telegraph", TelegraphRecord::table(), true));
    d.events.push_back(event("TweenDone", TweenDone::table()));

    // A function and not a value, so that play and beam each get their own declaration of the same
    // last argument.
    auto players = [] { return param("players", list_of(entity(), 128)); };
    // TweenRecord holds ease and mode as enums, while here they are text of up to 16, so this
    // declaration does not limit them to the known names. The ranges of yaw and seconds match the
    // record's and have to change together with them.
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
    // The effect is text, not the preset enum, so the declaration itself takes names outside the
    // fifteen.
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
    // Levels start at 0 here, though EffectLevelsRecord can hold values down to -1.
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
    // The shortest time is f1, just above the record's 0.1, so a time within this range also fits
    // TelegraphRecord.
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
