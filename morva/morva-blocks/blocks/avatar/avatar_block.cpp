// The avatar block: players' figures, their component kept in the entity's bag.

#include "morva/morva-blocks/blocks/avatar/avatar_block.h"

#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-blocks/blocks/avatar/avatar_records.h"
#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<AvatarSettings>& AvatarSettings::table() {
    using S = AvatarSettings;
    // Built on the first call and shared afterwards, so the returned reference stays valid. `mode`
    // is held as a position in its list of choices, with 0 for "auto", so reordering the choices
    // would change what a stored number means.
    static const auto table = field_table<S>(
        field("mode", &S::mode, one_of({"auto", "on", "team", "off"})),
        field("character", &S::character, text(200)),
        field("character_frame", &S::character_frame, list_of(integer(0, 2048), 2)),
        field("character_animations", &S::character_animations, list_of(text(400), 32)),
        field("character_ppu", &S::character_ppu, number(0, 4096)),
        field("character_pivot", &S::character_pivot, list_of(number(0, 1), 2)));
    return table;
}

const FieldTable<AvatarRecord>& AvatarRecord::table() {
    using R = AvatarRecord;
    // The upper bound is inclusive, hence the one taken off: a palette of n colours has indices 0
    // to n - 1. The lambdas build a new constraint for each field that shares the rule.
    const auto palette = [] { return integer(0, avatar::palette_size - 1); };
    const auto accessory = [] { return text(32); };
    static const auto table = field_table<R>(
        field("body", &R::body, palette()), field("eyes", &R::eyes, one_of(avatar::eye_names)),
        field("hat", &R::hat, accessory()), field("face", &R::face, accessory()),
        field("back", &R::back, accessory()), field("badge", &R::badge, integer(0, 255)),
        field("feet", &R::feet, accessory()), field("shirt", &R::shirt, palette()),
        field("pants", &R::pants, palette()), field("hair", &R::hair, one_of(avatar::hair_names)),
        field("hair_color", &R::hair_color, palette()),
        field("build", &R::build, one_of(avatar::build_names)),
        field("top", &R::top, one_of(avatar::top_names)),
        field("bottom", &R::bottom, one_of(avatar::bottom_names)));
    return table;
}

BlockComponent avatar_component_def() {
    return component(std::string(avatar::avatar_component_name), AvatarRecord::table(), true);
}

// For example, `character = {image = "a.png", ppu = 16}` becomes `character = "a.png"` and
// `character_ppu = 16`, the flat names that `AvatarSettings::table()` declares. Keys are not
// checked here, so an unknown inner key simply becomes an unknown `character_` entry.
void avatar_settings_rewrite(dravo::package::DataMap& settings, std::string_view,
                             dravo::package::Issues&) {
    auto found = std::find_if(settings.begin(), settings.end(),
                              [](const auto& entry) { return entry.key == "character"; });
    // A missing `character`, or one already written flat as text, is left untouched.
    if (found == settings.end() || !found->value.as_map()) return;
    // The inner table must be moved out before the erase, which destroys the entry and invalidates
    // `found`.
    dravo::package::DataMap inner = std::move(*found->value.as_map());
    settings.erase(found);
    for (auto& entry : inner) {
        std::string key = entry.key == "image" ? "character" : "character_" + entry.key;
        // Removing the earlier entry first keeps keys unique and lets the nested value win over a
        // flat one; if an inner key repeats, the last one stays.
        std::erase_if(settings, [&](const auto& existing) { return existing.key == key; });
        settings.push_back({std::move(key), std::move(entry.value)});
    }
}

BlockDescriptor declare_avatar_block() {
    BlockDescriptor d;
    d.name = "avatar";
    d.version = {1, 1};
    d.settings = avatar_settings_table().fields();
    d.components.push_back(avatar_component_def());
    d.functions.push_back(function(
        "setCharacter", items<ParamDecl>(param("player", entity()), param("character", text(200))),
        std::nullopt, {}));
    // `back()` means the `setCharacter` just pushed, so another function pushed between the two
    // statements would take this mark instead.
    d.functions.back().known = KnownFunction::set_character;
    d.settings_steps.rewrite = avatar_settings_rewrite;
    return d;
}

}  // namespace morva::blocks
