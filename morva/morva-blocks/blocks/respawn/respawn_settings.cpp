#include "morva/morva-blocks/blocks/respawn/respawn_settings.h"

#include "lib/base/text.h"
#include "morva/morva-blocks/config_reads.h"

namespace morva::blocks {

namespace {

std::string trimmed_text(const Value* value) {
    return std::string(base::trim_white_space(text_of(value)));
}

}  // namespace

RespawnSettings respawn_settings(std::span<const Value> settings) {
    RespawnSettings out;
    const auto mode = enum_of(item_at(settings, 0));
    out.mode = mode == 1 ? 1 : mode == 2 ? 2 : 0;
    const auto checkpoints = enum_of(item_at(settings, 1));
    out.checkpoints_touch = !(checkpoints && *checkpoints != 0);
    out.save_checkpoints = bool_of(item_at(settings, 2), true);
    const auto spectate = enum_of(item_at(settings, 3));
    out.spectate = spectate == 1 ? 1 : spectate == 2 ? 2 : 0;
    out.invulnerable_seconds = float_of(item_at(settings, 4), 2);
    out.death_cam_seconds = float_of(item_at(settings, 5), 1.5);
    out.strict = bool_of(item_at(settings, 6), false);
    out.toasts = bool_of(item_at(settings, 7), true);
    out.death_title = trimmed_text(item_at(settings, 8));
    out.waiting_text = trimmed_text(item_at(settings, 9));
    return out;
}

}  // namespace morva::blocks
