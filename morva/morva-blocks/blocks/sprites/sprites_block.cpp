// The sprites block: sprite playback, its component kept in the entity's bag.

#include "morva/morva-blocks/blocks/sprites/sprites_block.h"

#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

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
    d.functions.push_back(
        function("check", items<ParamDecl>(param("entity", entity())), list_of(text(240), 16), {}));
    d.systems.push_back(BlockSystem{"sprites.finish", {}, 1});
    return d;
}

}  // namespace morva::blocks
