#include "morva/morva-blocks/blocks/emotes/emote_rows.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "lib/base/float_narrow.h"
#include "morva/morva-avatar/clips/builtin_clips.h"
#include "morva/morva-avatar/clips/check_clip.h"
#include "morva/morva-blocks/blocks/emotes/emote_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

std::array<float, 3> vec_or(const Value* value, std::array<float, 3> fallback) {
    const schema::Vec3* v = value ? value->as_vec3() : nullptr;
    return v ? std::array<float, 3>{v->x, v->y, v->z} : fallback;
}

std::uint8_t enum_capped(const Value* value) {
    const schema::EnumIndex* e = value ? value->as_enum() : nullptr;
    return e ? static_cast<std::uint8_t>(std::min<std::uint16_t>(e->index, 6)) : 0;
}

}  // namespace

std::vector<std::string> emote_wheel(std::span<const Value> settings) {
    return read_emote_settings(settings).wheel;
}

std::vector<ClipKey> animation_keys_of(std::span<const ValueList> key_rows,
                                       std::string_view animation) {
    std::vector<ClipKey> keys;
    for (const ValueList& key_row : key_rows) {
        if (text_of(item_at(key_row, 0)) != animation) continue;
        ClipKey key;
        key.part = static_cast<dravo::stock3d::ClipPart>(enum_capped(item_at(key_row, 1)));
        if (const Value* t = item_at(key_row, 2); t && t->as_float())
            key.t = base::narrow_to_f32(*t->as_float());
        key.pos = vec_or(item_at(key_row, 3), {0, 0, 0});
        key.rot = vec_or(item_at(key_row, 4), {0, 0, 0});
        key.scale = vec_or(item_at(key_row, 5), {1, 1, 1});
        key.ease = enum_capped(item_at(key_row, 6));
        keys.push_back(key);
    }
    return keys;
}

StockClip game_emote_clip(std::span<const Value> row, std::span<const ValueList> key_rows) {
    StockClip clip;
    clip.id = text_of(item_at(row, 0));
    clip.keys = animation_keys_of(key_rows, clip.id);
    if (const Value* seconds = item_at(row, 2); seconds && seconds->as_float())
        clip.seconds = base::narrow_to_f32(*seconds->as_float());
    clip.loop = bool_of(item_at(row, 3));
    return clip;
}

void check_emote_settings(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                          Issues&, Issues& warnings) {
    const BlockConfig* emotes = find_config(configs, "emotes");
    if (!emotes) return;
    const std::span<const ValueList> animations = rows_at(*emotes, 0);
    const std::span<const ValueList> key_rows = rows_at(*emotes, 1);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const std::string path = fmt::format("{}: animations[{}]", manifest_name, i);
        const std::string id(text_of(item_at(animations[i], 0)));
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
        const std::string_view animation = text_of(item_at(key_rows[j], 0));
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
