// Piece poses on a surface: the turn and wall faces, the enclosing half sides and the grid.
#include "morva/morva-blocks/blocks/build/reads/build_poses.h"

#include <gtest/gtest.h>

namespace morva::blocks {
namespace {

using schema::Vec3;

TEST(BuildPoses, PoseOnSurface) {
    PlaceableShape p;
    p.size = {2, 1, 0.5f};
    struct Case {
        std::uint8_t face, turn;
        float grid;
        Vec3 hit, centre, half;
        std::uint8_t kept_turn;
    };
    const Case cases[] = {
        {0, 0, 0, {1, 0, 1}, {1, 0.5f, 1}, {1, 0.5f, 0.25f}, 0},
        {0, 1, 0, {1, 0, 1}, {1, 0.5f, 1}, {0.25f, 0.5f, 1}, 1},   // a quarter turn
        {0, 5, 0, {1, 0, 1}, {1, 0.5f, 1}, {0.25f, 0.5f, 1}, 1},   // 5 steps of 4: 1
        {1, 0, 0, {3, 2, 0}, {3.25f, 2, 0}, {0.25f, 0.5f, 1}, 0},  // against a +X wall
        {2, 0, 0, {3, 2, 0}, {2.75f, 2, 0}, {0.25f, 0.5f, 1}, 0},
        {4, 0, 0, {0, 2, 3}, {0, 2, 2.75f}, {1, 0.5f, 0.25f}, 0},
        {0, 0, 1, {0.2f, 0, -0.3f}, {0, 0.5f, -0.75f}, {1, 0.5f, 0.25f}, 0},  // lower corner on the
                                                                              // grid
    };
    for (const Case& c : cases) {
        p.grid = c.grid;
        const PiecePose pose = pose_on_surface(p, c.hit, c.face, c.turn);
        EXPECT_NEAR(pose.centre.x, c.centre.x, 1e-5) << int(c.face) << " " << int(c.turn);
        EXPECT_NEAR(pose.centre.y, c.centre.y, 1e-5) << int(c.face) << " " << int(c.turn);
        EXPECT_NEAR(pose.centre.z, c.centre.z, 1e-5) << int(c.face) << " " << int(c.turn);
        EXPECT_NEAR(pose.half.x, c.half.x, 1e-5) << int(c.face);
        EXPECT_NEAR(pose.half.y, c.half.y, 1e-5) << int(c.face);
        EXPECT_NEAR(pose.half.z, c.half.z, 1e-5) << int(c.face);
        EXPECT_EQ(pose.turn, c.kept_turn);
    }
}

}  // namespace
}  // namespace morva::blocks
