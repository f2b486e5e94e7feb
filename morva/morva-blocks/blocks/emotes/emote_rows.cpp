#include "morva/morva-blocks/blocks/emotes/emote_rows.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "lib/base/number_text.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/settings_rules.h"

namespace morva::blocks {

using dravo::package::Issues;
using dravo::package::manifest_name;

namespace {

struct Label {
    std::string_view id;
    std::string_view label;
};

constexpr Label labels[] = {
    {"wave", "Wave"},     {"dance1", "Dance"}, {"dance2", "Spin"},       {"dance3", "Groove"},
    {"cheer", "Cheer"},   {"clap", "Clap"},    {"laugh", "Laugh"},       {"point", "Point"},
    {"salute", "Salute"}, {"shrug", "Shrug"},  {"facepalm", "Facepalm"}, {"bow", "Bow"},
    {"sit", "Sit"},
};

// The built-in clips: emotes, poses, gestures and movement states.
struct Timing {
    std::string_view id;
    ClipTiming timing;
};
constexpr Timing clip_timings[] = {
    {"bow", {1.6, false}},     {"wave", {2, false}},     {"cheer", {1.6, false}},
    {"clap", {1.6, false}},    {"laugh", {1.8, false}},  {"point", {1.5, false}},
    {"shrug", {1.2, false}},   {"salute", {1.5, false}}, {"facepalm", {1.6, false}},
    {"dance1", {1, true}},     {"dance2", {1.6, true}},  {"dance3", {1.2, true}},
    {"sit", {1, true}},        {"seated", {1, true}},    {"slam", {0.6, false}},
    {"raise", {0.7, false}},   {"strike", {0.4, false}}, {"cast", {0.45, false}},
    {"flinch", {0.35, false}}, {"swim", {1, true}},      {"air", {1, true}},
    {"glide", {1, true}},      {"climb", {0.8, true}},   {"drive", {1, true}},
};

constexpr std::string_view part_names[] = {"root",   "body",   "head",  "hand_r",
                                           "hand_l", "foot_r", "foot_l"};

constexpr float most_seconds = 10, most_pos = 1, most_rot = 720, least_scale = 0.5f,
                most_scale = 1.5f;
constexpr std::size_t most_keys = 64;

std::array<float, 3> vec_or(const Value* value, std::array<float, 3> fallback) {
    const schema::Vec3* v = value ? value->as_vec3() : nullptr;
    return v ? std::array<float, 3>{v->x, v->y, v->z} : fallback;
}

std::uint8_t enum_capped(const Value* value) {
    const schema::EnumIndex* e = value ? value->as_enum() : nullptr;
    return e ? static_cast<std::uint8_t>(std::min<std::uint16_t>(e->index, 6)) : 0;
}

bool all_within(const std::array<float, 3>& v, float least, float most) {
    for (float x : v) {
        if (!std::isfinite(x) || x < least || x > most) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> emote_label(std::string_view id) {
    for (const Label& entry : labels) {
        if (entry.id == id) return entry.label;
    }
    return std::nullopt;
}

std::optional<ClipTiming> builtin_clip_timing(std::string_view id) {
    for (const Timing& entry : clip_timings) {
        if (entry.id == id) return entry.timing;
    }
    return std::nullopt;
}

bool is_builtin_clip(std::string_view id) { return builtin_clip_timing(id).has_value(); }

std::vector<std::string> emote_wheel(std::span<const Value> settings) {
    const Value* wheel = item_at(settings, 0);
    if (!wheel || !wheel->as_list())
        return {"wave", "dance1", "cheer", "clap", "laugh", "point", "sit", "dance2"};
    std::vector<std::string> ids;
    for (std::string& id : list_text_items(wheel)) {
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

std::vector<EmoteKey> animation_keys_of(std::span<const ValueList> key_rows,
                                        std::string_view animation) {
    std::vector<EmoteKey> keys;
    for (const ValueList& key_row : key_rows) {
        if (text_of(item_at(key_row, 0)) != animation) continue;
        EmoteKey key;
        key.part = enum_capped(item_at(key_row, 1));
        if (const Value* t = item_at(key_row, 2); t && t->as_float())
            key.t = static_cast<float>(*t->as_float());
        key.pos = vec_or(item_at(key_row, 3), {0, 0, 0});
        key.rot = vec_or(item_at(key_row, 4), {0, 0, 0});
        key.scale = vec_or(item_at(key_row, 5), {1, 1, 1});
        key.ease = enum_capped(item_at(key_row, 6));
        keys.push_back(key);
    }
    return keys;
}

EmoteClip game_emote_clip(std::span<const Value> row, std::span<const ValueList> key_rows) {
    EmoteClip clip;
    clip.id = text_of(item_at(row, 0));
    clip.keys = animation_keys_of(key_rows, clip.id);
    if (const Value* seconds = item_at(row, 2); seconds && seconds->as_float())
        clip.seconds = static_cast<float>(*seconds->as_float());
    clip.loop = bool_of(item_at(row, 3));
    return clip;
}

std::optional<std::string> check_animation(const EmoteClip& clip) {
    using base::number_text_f32;
    if (!std::isfinite(clip.seconds) || !(clip.seconds > 0) || clip.seconds > most_seconds)
        return fmt::format("an animation lasts more than 0 and at most {} seconds",
                           number_text_f32(most_seconds));
    if (clip.keys.size() > most_keys)
        return fmt::format("an animation has at most {} keys", most_keys);
    for (const EmoteKey& key : clip.keys) {
        const std::string_view part = part_names[std::min<std::size_t>(key.part, 6)];
        if (!std::isfinite(key.t) || key.t < 0 || key.t > clip.seconds)
            return fmt::format("a {} key's t is outside 0..{}", part,
                               number_text_f32(clip.seconds));
        if (!all_within(key.pos, -most_pos, most_pos))
            return fmt::format("a {} key's pos is outside ±{} m", part, number_text_f32(most_pos));
        if (!all_within(key.rot, -most_rot, most_rot))
            return fmt::format("a {} key's rot is outside ±{} degrees", part,
                               number_text_f32(most_rot));
        if (!all_within(key.scale, least_scale, most_scale))
            return fmt::format("a {} key's scale is outside {}..{}", part,
                               number_text_f32(least_scale), number_text_f32(most_scale));
    }
    return std::nullopt;
}

void check_emote_settings(std::span<BlockConfig> configs, std::span<const dravo::package::BlockPin>,
                          Issues& problems, Issues&) {
    const BlockConfig* emotes = find_config(configs, "emotes");
    if (!emotes) return;
    // The fixed stock ids, reserved whatever the built-in clips hold.
    static constexpr std::string_view stock[] = {"bow",    "sit",    "wave",    "clap",   "cheer",
                                                 "laugh",  "point",  "shrug",   "dance1", "dance2",
                                                 "dance3", "salute", "facepalm"};
    const std::span<const ValueList> animations = rows_at(*emotes, 0);
    const std::span<const ValueList> key_rows = rows_at(*emotes, 1);
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        const std::string path = fmt::format("{}: animations[{}]", manifest_name, i);
        const std::string id(text_of(item_at(animations[i], 0)));
        if (!is_plain_id(id)) {
            problems.push_back({path + ".id", "an animation id is [a-z0-9_]{1,32}"});
        } else if (holds_text(seen, id)) {
            problems.push_back({path + ".id", fmt::format("duplicate animation id \"{}\"", id)});
        } else if (is_builtin_clip(id) ||
                   std::find(std::begin(stock), std::end(stock), id) != std::end(stock)) {
            problems.push_back(
                {path + ".id",
                 fmt::format("\"{}\" is a stock animation; give yours another id", id)});
        }
        seen.push_back(id);
        const EmoteClip clip = game_emote_clip(animations[i], key_rows);
        if (clip.keys.empty() && !id.starts_with("one_") && !id.starts_with("two_") &&
            !id.starts_with("thrown_")) {
            problems.push_back(
                {path, fmt::format("animation \"{}\" has no [[animation_keys]]", id)});
        }
        if (auto fault = check_animation(clip))
            problems.push_back({path, fmt::format("animation \"{}\": {}", id, *fault)});
    }
    for (std::size_t j = 0; j < key_rows.size(); ++j) {
        const std::string_view animation = text_of(item_at(key_rows[j], 0));
        if (holds_text(seen, animation)) continue;
        problems.push_back(
            {fmt::format("{}: animation_keys[{}].animation", manifest_name, j),
             fmt::format("animation \"{}\" has no [[animations]] entry", animation)});
    }
    const std::vector<std::string> wheel = emote_wheel(emotes->settings);
    for (std::size_t i = 0; i < wheel.size(); ++i) {
        if (emote_label(wheel[i]) || holds_text(seen, wheel[i])) continue;
        problems.push_back(
            {fmt::format("{}: blocks.emotes.settings.wheel[{}]", manifest_name, i),
             fmt::format("\"{}\" is neither a stock emote nor one of your animations", wheel[i])});
    }
}

}  // namespace morva::blocks
