// The avatar block: players' figures, their component kept in the entity's bag.

#include "morva/morva-blocks/blocks/avatar/avatar_block.h"

#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-blocks/blocks/avatar/avatar_settings.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<AvatarSettings>& AvatarSettings::table() {
    using S = AvatarSettings;
    static const auto table = field_table<S>(
        field("mode", &S::mode, one_of({"auto", "on", "team", "off"})),
        field("character", &S::character, text(200)),
        field("character_frame", &S::character_frame, list_of(integer(0, 2048), 2)),
        field("character_animations", &S::character_animations, list_of(text(400), 32)),
        field("character_ppu", &S::character_ppu, number(0, 4096)),
        field("character_pivot", &S::character_pivot, list_of(number(0, 1), 2)));
    return table;
}

BlockComponent avatar_component_def() {
    return component(std::string(avatar::avatar_component_name), avatar::avatar_fields(), true,
                     std::nullopt);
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
    return d;
}

}  // namespace morva::blocks
