/*
 * Gives each effects record a table that ties its members to named fields with a type and, where
 * it matters, a range; the block's declaration takes its components and event from these tables. A
 * table is built on the first call and the same one is returned afterwards, so references to it
 * stay good. Changing a field here therefore changes both the declared component and the way its
 * record is tied to it.
 */
#include "morva/morva-blocks/blocks/effects/effects_records.h"

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-blocks/blocks/effects/effects_block.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

namespace {

// These lower bounds are the single-precision values the client works with.
const double f05 = static_cast<double>(0.05f);
const double f1 = static_cast<double>(0.1f);

// Shared by the times in gestures and telegraphs, so that they keep one range.
FieldType stamp() { return number(0, 1e9); }

}  // namespace

const FieldTable<TweenRecord>& TweenRecord::table() {
    using R = TweenRecord;
    // declare::rotation() is written in full because the member named rotation hides the function
    // inside this class. The started field goes up to 2^32, which a double holds exactly.
    static const auto table = field_table<R>(
        field("from_position", &R::from_position, vector3()),
        field("from_rotation", &R::from_rotation, declare::rotation()),
        field("to_position", &R::to_position, vector3()), field("moves", &R::moves, boolean()),
        field("turn", &R::turn, one_of({"keep", "yaw", "rotation"})),
        field("yaw", &R::yaw, number(-1000000, 1000000)),
        field("rotation", &R::rotation, declare::rotation()),
        field("seconds", &R::seconds, number(f05, 3600)),
        field("ease", &R::ease, one_of(dravo::stock3d::ease_names)),
        field("mode", &R::mode, one_of(tween_mode_names)),
        field("started", &R::started, number(0, 4294967296.0)),
        // Read item for item: a point of another kind is the origin, never left out.
        parallel_field("path", &R::path, list_of(vector3(), tween_path_limit)));
    return table;
}

const FieldTable<EmitterRecord>& EmitterRecord::table() {
    using R = EmitterRecord;
    // The default is a name from the preset list and must stay in it.
    static const auto table = field_table<R>(
        field("preset", &R::preset, particle_preset_type(), "fire"),
        field("color", &R::color, declare::color()), field("tinted", &R::tinted, boolean()),
        field("rate", &R::rate, number(0, 100)), field("scale", &R::scale, number(f1, 10)),
        field("enabled", &R::enabled, boolean()));
    return table;
}

const FieldTable<MusicRecord>& MusicRecord::table() {
    using R = MusicRecord;
    // The cue has the same limit of 32 as the music call, so a cue within the call's limit fits.
    static const auto table =
        field_table<R>(field("cue", &R::cue, text(32)), field("everyone", &R::everyone, boolean()));
    return table;
}

const FieldTable<EffectLevelsRecord>& EffectLevelsRecord::table() {
    using R = EffectLevelsRecord;
    static const auto table = field_table<R>(field("music", &R::music, number(-1, 1)),
                                             field("effects", &R::effects, number(-1, 1)),
                                             field("everyone", &R::everyone, boolean()));
    return table;
}

const FieldTable<GestureRecord>& GestureRecord::table() {
    using R = GestureRecord;
    static const auto table =
        field_table<R>(field("id", &R::id, text(16)), field("at", &R::at, stamp()),
                       field("hurt", &R::hurt, stamp()));
    return table;
}

const FieldTable<TelegraphRecord>& TelegraphRecord::table() {
    using R = TelegraphRecord;
    // Here too the member color hides the function, hence declare::color().
    static const auto table = field_table<R>(field("radius", &R::radius, number(0.3, 30)),
                                             field("started", &R::started, stamp()),
                                             field("seconds", &R::seconds, number(0.1, 30)),
                                             field("color", &R::color, declare::color()));
    return table;
}

const FieldTable<TweenDone>& TweenDone::table() {
    static const auto table = field_table<TweenDone>(field("part", &TweenDone::part, entity()));
    return table;
}

}  // namespace morva::blocks
