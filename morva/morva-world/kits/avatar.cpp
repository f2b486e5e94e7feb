/*
 * Turns a character text into a full set of `Sprite` field values and writes it to a player's
 * entity. The block call checks its target, finds the first kit with a sprite hook and stores what
 * that hook returns; `player_sprite_2d` has the shape of such a hook and mixes kind defaults, the
 * avatar block's settings and the current view. The other two functions answer from the world's
 * view alone, apart from the camera mode that one of them may replace.
 */
#include "morva/morva-world/kits/avatar.h"

#include <fmt/format.h>

#include <cctype>

#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/entities/entities.h"

namespace morva::world {

namespace {

constexpr std::string_view block = "avatar.setCharacter";

std::string_view trimmed(std::string_view t) {
    // `std::isspace` is undefined for negative values other than EOF, so a plain `char` with its
    // high bit set must pass through `unsigned char` first.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}

// Positions of the `Sprite` fields used here.
enum SpriteField : std::size_t {
    // These are indexes into the registered kind's field list, so they must change together with
    // the order of the `Sprite` fields.
    s_image = 0,
    s_frame = 1,
    s_animations = 2,
    s_pivot = 6,
    s_ppu = 7,
    s_facing = 10
};

}  // namespace

std::optional<ValueList> player_sprite_2d(const World& world, std::string_view text) {
    auto kind = world.registry.known.sprite;
    if (!kind) return std::nullopt;
    ValueList values;
    for (const FieldDef& f : world.registry.kinds[*kind].fields) values.push_back(f.default_value);
    // The highest index written below is 10, so at least 11 fields are needed; a shorter kind
    // gives none instead of a write past the end.
    if (values.size() <= s_facing) return std::nullopt;

    // The game's own character is the chosen text equal to the setting's text as written, so
    // naming the game's character brings its frame settings just as a blank text does.
    const auto* avatar = block_context<blocks::AvatarContext>(world);
    const std::string_view own = avatar ? std::string_view(avatar->settings.character) : "";
    const std::string_view given = trimmed(text).empty() ? own : text;
    // The comparison uses the untrimmed text: with the setting "knight", the text " knight " picks
    // the same image but doesn't bring the frame settings. Without an avatar block nothing counts
    // as the game's own.
    const bool is_own = avatar && given == own;
    std::string chosen(trimmed(given));
    // Reached when the text is blank and the setting is blank too, or there is no avatar block.
    if (chosen.empty()) chosen = "stock:hero_fox";
    // In the side view "stock:hero_fox" becomes "stock:hero_fox/side"; a text that already holds a
    // slash, such as "stock:hero_fox/top", is kept whatever the view.
    if (chosen.starts_with("stock:") && chosen.find('/') == std::string::npos) {
        chosen += world_view(world) == dravo::package::ViewKind::two_d_top ? "/top" : "/side";
    }
    values[s_image] = Value::string(chosen);
    values[s_facing] = Value::enumeration(1);  // camera
    if (is_own) {
        const blocks::AvatarSettings& s = avatar->settings;
        // A value that isn't a list, or an empty list, counts as not set and leaves the kind's
        // default in place.
        auto set_list = [&](std::size_t field, const Value& list) {
            const ValueList* items = list.as_list();
            if (items && !items->empty()) values[field] = list;
        };
        set_list(s_frame, s.character_frame);
        set_list(s_animations, s.character_animations);
        if (s.character_ppu > 0) values[s_ppu] = Value::number(s.character_ppu);
        set_list(s_pivot, s.character_pivot);
    }
    return values;
}

bool characters_pass_in_side_view(const World& world) {
    return world_view(world) == dravo::package::ViewKind::two_d_side;
}

void camera_mode_default_flat(const World& world, const blocks::CameraBlockSettings&,
                              CameraSettings& c) {
    // Only third_person is replaced, so a different mode chosen for a 2D game stays as it is.
    if (world_view(world) != dravo::package::ViewKind::three_d &&
        c.mode == CameraModeSetting::third_person) {
        c.mode = CameraModeSetting::flat;
    }
}

BlockCallResult set_character(World& world, ValueList args) {
    const schema::EntityRef* ref = args.empty() ? nullptr : args[0].as_entity();
    // The reference must hold an id that still exists before the component check below can tell a
    // non-player from a missing entity.
    if (!ref || !ref->id || !entity_exists(world, *ref->id)) {
        return std::unexpected(fmt::format("{}: expected a player", block));
    }
    ScriptId id = *ref->id;
    auto player = world.registry.known.player;
    if (!player) return std::unexpected(fmt::format("{}: no players", block));
    if (!has_component(world, id, *player)) {
        return std::unexpected(fmt::format("{}: entity {} isn't a player", block, id));
    }
    const blocks::KitHooks* kit = nullptr;
    // The first kit that has the hook is used, and later ones are not asked.
    for (const blocks::KitEntry& entry : world.kits) {
        if (entry.second.player_sprite) {
            kit = &entry.second;
            break;
        }
    }
    if (!kit) {
        return std::unexpected(fmt::format(
            "{}: only a 2D game's players are characters (set `view` in tovlen.toml)", block));
    }
    // In a mirror world, ids below `mirror_id_base` are refused, so the sprite of such an entity
    // is never overwritten from here.
    if (world.mirror && id < mirror_id_base) {
        return std::unexpected(fmt::format(
            "{}: entity {} is the server's; a client script changes only sprites it spawned", block,
            id));
    }
    auto sprite = world.registry.known.sprite;
    if (!sprite) return std::nullopt;
    // A missing or non-string second argument reaches the hook as an empty text, which
    // `player_sprite_2d` reads as the game's own character.
    const std::string* text = args.size() >= 2 ? args[1].as_str() : nullptr;
    // When the hook gives none, the current sprite stays and the call still succeeds.
    if (auto values = kit->player_sprite(world, text ? *text : std::string_view())) {
        set_component(world, id, *sprite, std::move(*values));
    }
    return std::nullopt;
}

}  // namespace morva::world
