/*
 * Turns the respawn block's raw setting values into the struct its code uses, in two steps: a
 * table reads the values into plain fields, then a conversion narrows the choice indexes and trims
 * the texts.
 */
#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"

#include "lib/base/text.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<RespawnFields>& respawn_settings_table() {
    using S = RespawnFields;
    // Built on the first call and shared after that. The order of the fields must match the order
    // of the values, and the order of the choices fixes their indexes, so "round" is 2.
    static const auto table = field_table<S>(
        field("mode", &S::mode, one_of({"auto", "button", "round"})),
        field("checkpoints", &S::checkpoints, one_of({"touch", "none"})),
        field("save_checkpoints", &S::save_checkpoints, boolean()),
        field("spectate", &S::spectate, one_of({"team", "all", "none"})),
        field("invulnerable_seconds", &S::invulnerable_seconds, number(0, 30)),
        field("death_cam_seconds", &S::death_cam_seconds, number(0, 5)),
        field("strict", &S::strict, boolean()), field("toasts", &S::toasts, boolean()),
        field("death_title", &S::death_title, text(40)),
        field("waiting_text", &S::waiting_text, text(40)));
    return table;
}

RespawnSettings respawn_settings_from(const RespawnFields& fields) {
    RespawnSettings out;
    // An index past the known choices falls back to 0, so 7 gives 0.
    out.mode = fields.mode == 1 ? 1 : fields.mode == 2 ? 2 : 0;
    out.checkpoints_touch = fields.checkpoints == 0;
    out.save_checkpoints = fields.save_checkpoints;
    out.spectate = fields.spectate == 1 ? 1 : fields.spectate == 2 ? 2 : 0;
    out.invulnerable_seconds = fields.invulnerable_seconds;
    out.death_cam_seconds = fields.death_cam_seconds;
    out.strict = fields.strict;
    out.toasts = fields.toasts;
    // A title of nothing but spaces becomes empty here and so counts as not set.
    out.death_title = std::string(base::trim_white_space(fields.death_title));
    out.waiting_text = std::string(base::trim_white_space(fields.waiting_text));
    return out;
}

RespawnSettings respawn_settings(std::span<const Value> settings) {
    return respawn_settings_from(respawn_settings_table().read(settings));
}

}  // namespace morva::blocks
