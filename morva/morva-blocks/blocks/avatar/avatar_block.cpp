// The avatar, bots, sprites and phases core blocks: players' figures, fill bots, sprite playback
// and map phases. Their components live in the entity's bag.

#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

BlockComponent avatar_component_def() {
    return component(std::string(avatar::avatar_component_name), avatar::avatar_fields(), true,
                     std::nullopt);
}

std::vector<FieldDef> sprite_fields() {
    return items<FieldDef>(
        field("image", text(200), empty_text()),
        field("frame", list_of(integer(0, 2048), 2), empty_list()),
        field("animations", list_of(text(400), 32), empty_list()),
        field("playing", text(24), empty_text()), field("flip_x", boolean(), no()),
        field("flip_y", boolean(), no()), field("pivot", list_of(number(0, 1), 2), empty_list()),
        field("ppu", number(0, 4096), num(0)), field("tint", color(), Value::color(1, 1, 1)),
        field("layer", integer(-32768, 32767), whole(0)),
        enum_field("facing", one_of({"plane", "camera"}), "plane"),
        field("tile", list_of(number(0.01, 1000), 2), empty_list()),
        field("speed", number(0.05, 20), num(1)), field("started", number(0, 1e12), num(0)),
        field("once", boolean(), no()), field("resume", text(24), empty_text()));
}

BlockDescriptor declare_avatar_block() {
    BlockDescriptor d;
    d.name = "avatar";
    d.version = {1, 1};
    d.settings =
        items<FieldDef>(enum_field("mode", one_of({"auto", "on", "team", "off"}), "auto"),
                        field("character", text(200), empty_text()),
                        field("character_frame", list_of(integer(0, 2048), 2), empty_list()),
                        field("character_animations", list_of(text(400), 32), empty_list()),
                        field("character_ppu", number(0, 4096), num(0)),
                        field("character_pivot", list_of(number(0, 1), 2), empty_list()));
    d.components.push_back(avatar_component_def());
    d.functions.push_back(function(
        "setCharacter", items<ParamDecl>(param("player", entity()), param("character", text(200))),
        std::nullopt, {}));
    return d;
}

BlockDescriptor declare_bots_block() {
    BlockDescriptor d;
    d.name = "bots";
    d.version = {1, 0};
    d.settings = items<FieldDef>(field("fill_to", integer(0, 32), whole(0)));
    // A mark without fields: scripts test for it.
    d.components.push_back(component("Bot", {}, true, std::nullopt));
    return d;
}

BlockDescriptor declare_sprites_block() {
    BlockDescriptor d;
    d.name = "sprites";
    d.version = {1, 0};
    d.components.push_back(component("Sprite", sprite_fields(), true, std::nullopt));
    // Animation names hold 24 bytes in both play and Finished, so every played name fits.
    d.events.push_back(event(
        "Finished", items<ParamDecl>(param("entity", entity()), param("animation", text(24)))));
    d.functions.push_back(
        function("play",
                 items<ParamDecl>(param("entity", entity()), param("name", text(24)),
                                  param("once", boolean()), param("speed", number(0.05, 20))),
                 std::nullopt, {}));
    d.functions.push_back(function(
        "flip",
        items<ParamDecl>(param("entity", entity()), param("x", boolean()), param("y", boolean())),
        std::nullopt, {}));
    d.functions.push_back(function("check", items<ParamDecl>(param("entity", entity())),
                                   list_of(text(240), 16), {}));
    d.systems.push_back(BlockSystem{"sprites.finish", {}, 1});
    return d;
}

BlockDescriptor declare_phases_block() {
    BlockDescriptor d;
    d.name = "phases";
    d.version = {1, 0};
    d.components.push_back(
        component("Phase",
                  items<FieldDef>(field("map", text(32), empty_text()),
                                  field("owner", integer(0, 4294967295), whole(0)),
                                  field("slot", integer(0, 127), whole(0))),
                  true, std::nullopt));
    return d;
}

}  // namespace morva::blocks
