// The sprites block: sprite playback, its component kept in the entity's bag.

#include "morva/morva-blocks/blocks/sprites/sprites_block.h"

#include "morva/morva-blocks/blocks/sprites/sprite_records.h"
#include "morva/morva-blocks/declare.h"

namespace morva::blocks {

using namespace declare;

const FieldTable<SpriteRecord>& SpriteRecord::table() {
    using R = SpriteRecord;
    static const auto table = field_table<R>(
        field("image", &R::image, text(200)),
        field("frame", &R::frame, list_of(integer(0, 2048), 2)),
        field("animations", &R::animations, list_of(text(400), 32)),
        field("playing", &R::playing, text(24)), field("flip_x", &R::flip_x, boolean()),
        field("flip_y", &R::flip_y, boolean()), field("pivot", &R::pivot, list_of(number(0, 1), 2)),
        field("ppu", &R::ppu, number(0, 4096)), field("tint", &R::tint, color()),
        field("layer", &R::layer, integer(-32768, 32767)),
        field("facing", &R::facing, one_of({"plane", "camera"})),
        field("tile", &R::tile, list_of(number(0.01, 1000), 2)),
        field("speed", &R::speed, number(0.05, 20)), field("started", &R::started, number(0, 1e12)),
        field("once", &R::once, boolean()), field("resume", &R::resume, text(24)));
    return table;
}

const FieldTable<SpriteFinished>& SpriteFinished::table() {
    // Animation names hold 24 bytes in both play and Finished, so every played name fits.
    static const auto table =
        field_table<SpriteFinished>(field("entity", &SpriteFinished::entity, declare::entity()),
                                    field("animation", &SpriteFinished::animation, text(24)));
    return table;
}

std::vector<FieldDef> sprite_fields() { return SpriteRecord::table().fields(); }

BlockDescriptor declare_sprites_block() {
    BlockDescriptor d;
    d.name = "sprites";
    d.version = {1, 0};
    d.components.push_back(component("Sprite", SpriteRecord::table(), true));
    d.events.push_back(event("Finished", SpriteFinished::table()));
    d.events.back().known = KnownEvent::sprite_finished;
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
