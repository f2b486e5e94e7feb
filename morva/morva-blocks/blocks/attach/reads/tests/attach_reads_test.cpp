// The attach reading with marks: a part's parent, offset and rotation, and the refusals.
#include "morva/morva-blocks/blocks/attach/reads/attach_reads.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/attach/attach_block.h"
#include "morva/morva-blocks/runtime/tests/bound_blocks.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;
using schema::Quat;
using schema::Vec3;
using testing::engine_world_with;

// Entity 1 is the parent showing a model, entity 2 is the follower in each case, and entity 3 is
// left without a `Transform` so that it can be refused as a parent.
TEST(AttachReads, ParentsMarksAndRefusals) {
    world::World w = engine_world_with(declare_attach_block());
    const auto attached = kind(w, "Attached");
    for (world::ScriptId id : {1u, 2u, 3u}) spawn(w, id);
    world::set_component(w, 1, kind(w, "Transform"), {V(0, 0, 0), F(0), R(0, 0, 0, 1)});
    // The part is twice the crate's size on every axis, so the mark (0, 1, 0.5) becomes (0, 2, 1),
    // and the offset (1, 0, 0) brings it to the expected (1, 2, 1).
    world::set_component(w, 1, kind(w, "Part"), {E(0), V(2, 4, 2)});
    world::set_component(w, 1, kind(w, "Model"), {S("crate")});
    world::scene::StockLibrary lib;
    world::scene::StockModel crate;
    crate.id = "crate";
    crate.size = {1, 2, 1};
    crate.marks = {{"top", {0, 1, 0.5f}}};
    lib.models.push_back(crate);
    world::scene::insert_stock_library(w, lib);

    struct Case {
        world::ScriptId to;
        const char* mark;
        Value offset;
        Value rotation;
        std::optional<Vec3> expected;
    };
    const Case cases[] = {
        {1, "", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 0, 0}},
        {1, "top", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 2, 1}},  // mark scaled by 2
        {1, "none", V(1, 0, 0), R(0, 0, 0, 1), Vec3{1, 0, 0}},
        {1, "", V(1, finf, 0), R(0, 0, 0, 0), Vec3{0, 0, 0}},  // non-finite offset: zero
        {2, "", V(1, 0, 0), R(0, 0, 0, 1), std::nullopt},      // itself
        {3, "", V(1, 0, 0), R(0, 0, 0, 1), std::nullopt},      // parent without Transform
    };
    for (const Case& c : cases) {
        // Each case replaces the whole component on entity 2, so nothing carries over from the
        // case before.
        world::set_component(w, 2, attached, {Ent(c.to), S(c.mark), c.offset, c.rotation});
        auto a = attached_of(w, 2);
        ASSERT_EQ(a.has_value(), c.expected.has_value()) << c.to << c.mark;
        if (a) {
            EXPECT_EQ(a->offset, *c.expected) << c.mark;
            // Holds for the row with the zero quaternion too, since a rotation that cannot be used
            // falls back to the default one.
            EXPECT_EQ(a->rotation, (Quat{}));
        }
    }
    // Being a parent gives entity 1 no attachment of its own, as it has no `Attached`.
    EXPECT_FALSE(attached_of(w, 1));

    // A game without the attach block has no attachments, though a script's own component of
    // that name says the same.
    world::World plain = engine_world();
    // The values on entity 2 would make a good attachment, but `attached_of` looks for the block's
    // context first and returns none before reading any component.
    const auto own = *world::register_component(
        plain.registry, world::ComponentDef{"Attached", {}, true, std::nullopt}, std::string("g"));
    for (world::ScriptId id : {1u, 2u}) spawn(plain, id);
    world::set_component(plain, 1, kind(plain, "Transform"), {V(0, 0, 0), F(0), R(0, 0, 0, 1)});
    world::set_component(plain, 2, own, {Ent(1), S(""), V(1, 0, 0), R(0, 0, 0, 1)});
    EXPECT_FALSE(attached_of(plain, 2));
}

}  // namespace
}  // namespace morva::blocks
