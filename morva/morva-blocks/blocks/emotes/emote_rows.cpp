#include "morva/morva-blocks/blocks/emotes/emote_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "lib/base/float_narrow.h"
#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-avatar/clips/check_clip.h"
#include "morva/morva-blocks/blocks/emotes/emote_records.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

std::array<float, 3> floats(schema::Vec3 v) { return {v.x, v.y, v.z}; }

// A part or ease index past the last reads as the last.
constexpr std::uint16_t last_word = 6;

}  // namespace

std::vector<std::string> emote_wheel(std::span<const Value> settings) {
    return read_emote_settings(settings).wheel;
}

std::vector<ClipKey> animation_keys_of(std::span<const AnimationKeyRow> key_rows,
                                       std::string_view animation) {
    std::vector<ClipKey> keys;
    for (const AnimationKeyRow& row : key_rows) {
        if (row.animation != animation) continue;
        ClipKey key;
        key.part = static_cast<dravo::stock3d::ClipPart>(std::min(row.part, last_word));
        key.t = base::narrow_to_f32(row.t);
        key.pos = floats(row.pos);
        key.rot = floats(row.rot);
        key.scale = floats(row.scale);
        key.ease = static_cast<std::uint8_t>(std::min(row.ease, last_word));
        keys.push_back(key);
    }
    return keys;
}

std::vector<ClipKey> animation_keys_of(std::span<const ValueList> key_rows,
                                       std::string_view animation) {
    return animation_keys_of(AnimationKeyRow::table().read_rows(key_rows), animation);
}

StockClip game_emote_clip(const AnimationRow& row, std::span<const AnimationKeyRow> key_rows) {
    StockClip clip;
    clip.id = row.id;
    clip.keys = animation_keys_of(key_rows, clip.id);
    clip.seconds = base::narrow_to_f32(row.seconds);
    clip.loop = row.loop;
    return clip;
}

void check_emote_settings(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                          Issues&, Issues& warnings) {
    const BlockConfig* emotes = find_config(configs, "emotes");
    if (!emotes) return;
    const std::vector<AnimationRow> animations = records_named<AnimationRow>(*emotes, "animations");
    const std::vector<AnimationKeyRow> key_rows =
        records_named<AnimationKeyRow>(*emotes, "animation_keys");
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const std::string path = fmt::format("{}: animations[{}]", manifest_name, i);
        const std::string& id = animations[i].id;
        if (!is_plain_id(id)) {
            warnings.push_back({path + ".id", "an animation id is [a-z0-9_]{1,32}"});
        } else if (holds_text(seen, id)) {
            warnings.push_back({path + ".id", fmt::format("duplicate animation id \"{}\"", id)});
        } else if (avatar::emote_clip(id) || avatar::emote_label(id)) {
            warnings.push_back(
                {path + ".id",
                 fmt::format("\"{}\" is a stock animation; give yours another id", id)});
        }
        seen.push_back(id);
        const StockClip clip = game_emote_clip(animations[i], key_rows);
        if (clip.keys.empty() && !id.starts_with("one_") && !id.starts_with("two_") &&
            !id.starts_with("thrown_")) {
            warnings.push_back(
                {path, fmt::format("animation \"{}\" has no [[animation_keys]]", id)});
        }
        if (auto fault = avatar::check_clip(clip))
            warnings.push_back({path, fmt::format("animation \"{}\": {}", id, *fault)});
    }
    for (std::size_t j = 0; j < key_rows.size(); ++j) {
        const std::string& animation = key_rows[j].animation;
        if (holds_text(seen, animation)) continue;
        warnings.push_back(
            {fmt::format("{}: animation_keys[{}].animation", manifest_name, j),
             fmt::format("animation \"{}\" has no [[animations]] entry", animation)});
    }
    const std::vector<std::string> wheel = emote_wheel(emotes->settings);
    for (std::size_t i = 0; i < wheel.size(); ++i) {
        if (avatar::emote_label(wheel[i]) || holds_text(seen, wheel[i])) continue;
        warnings.push_back(
            {fmt::format("{}: blocks.emotes.settings.wheel[{}]", manifest_name, i),
             fmt::format("\"{}\" is neither a stock emote nor one of your animations", wheel[i])});
    }
}

}  // namespace morva::blocks
