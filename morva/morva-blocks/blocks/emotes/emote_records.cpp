#include "morva/morva-blocks/blocks/emotes/emote_records.h"

#include "dravo/dravo-stock3d/clip_names.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<EmoteRecord>& EmoteRecord::table() {
    using R = EmoteRecord;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("started", &R::started, number(0, emote_stamp_max)),
        field("until", &R::until, number(0, emote_stamp_max)), field("part", &R::part, entity()));
    return table;
}

const FieldTable<SittableRecord>& SittableRecord::table() {
    using R = SittableRecord;
    static const auto table =
        field_table<R>(field("offset", &R::offset, vector3()),
                       field("yaw", &R::yaw, number(-6.283185307179586, 6.283185307179586)));
    return table;
}

const FieldTable<EmotePlayed>& EmotePlayed::table() {
    using R = EmotePlayed;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)));
    return table;
}

const FieldTable<EmoteRefused>& EmoteRefused::table() {
    using R = EmoteRefused;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("id", &R::id, text(32)),
                       field("reason", &R::reason, text(16)));
    return table;
}

const FieldTable<EmoteStopped>& EmoteStopped::table() {
    using R = EmoteStopped;
    static const auto table = field_table<R>(field("entity", &R::entity, declare::entity()),
                                             field("id", &R::id, text(32)));
    return table;
}

const FieldTable<EmoteSat>& EmoteSat::table() {
    using R = EmoteSat;
    static const auto table =
        field_table<R>(field("player", &R::player, entity()), field("part", &R::part, entity()));
    return table;
}

const FieldTable<EmotePlayer>& EmotePlayer::table() {
    static const auto table =
        field_table<EmotePlayer>(field("player", &EmotePlayer::player, entity()));
    return table;
}

const FieldTable<AnimationRow>& AnimationRow::table() {
    using R = AnimationRow;
    static const auto table = field_table<R>(
        field("id", &R::id, text(32)), field("name", &R::name, text(24)),
        field("seconds", &R::seconds, number(0, 10)), field("loop", &R::loop, boolean()),
        field("move", &R::move, declared_move_type()));
    return table;
}

const FieldTable<AnimationKeyRow>& AnimationKeyRow::table() {
    using R = AnimationKeyRow;
    static const auto table =
        field_table<R>(field("animation", &R::animation, text(32)),
                       field("part", &R::part, one_of(dravo::stock3d::clip_part_names)),
                       field("t", &R::t, number(0, 10)), field("pos", &R::pos, vector3()),
                       field("rot", &R::rot, vector3()), field("scale", &R::scale, vector3()),
                       field("ease", &R::ease, one_of(dravo::stock3d::ease_names)));
    return table;
}

}  // namespace morva::blocks
