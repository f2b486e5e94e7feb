// Ball prediction through the unconfirmed inputs: the replay limit, the poses kept for the
// view, corrections that become fading offsets and jumps that snap.
#include "morva/morva-client/prediction/ball_predict.h"

#include <gtest/gtest.h>

#include "morva/morva-client/poses/poses.h"
#include "morva/morva-client/tests/view_fixture.h"

namespace morva::client {
namespace {

using namespace testing;

// A scene of one ball that rolls 0.1 m along x per step, 1 m while "flip" is held.
struct RollingScene : ClientBallScene {
    float x;
    explicit RollingScene(float start) : x(start) {}
    std::vector<BallSolverBody> bodies() const override { return {{9, {x, 0, 0}, {0, 0, 0, 2}}}; }
    void step(const world::World&, std::span<const std::string> held) override {
        x += std::find(held.begin(), held.end(), "flip") != held.end() ? 1.0f : 0.1f;
    }
};

struct Balls {
    ViewWorld v;
    float start = 0;  // where the snapshot has the ball
    const std::vector<std::string> actions{"jump", "flip"};
    Balls() {
        v.cw.local_entity = world::PlayerKey{};
        v.cw.acked_seq = 100;
        v.cw.ball_prediction.scene_source =
            [this](const world::World&, world::ScriptId, std::span<const std::string>,
                   std::span<const std::string>) { return std::make_unique<RollingScene>(start); };
    }
    void frame(std::size_t inputs, std::uint64_t now, std::uint32_t held = 0) {
        world::ControlInput input;
        input.held_actions = held;
        const std::vector<world::ControlInput> unconfirmed(inputs, input);
        predict_balls(v.cw, unconfirmed, world::ControlInput{}, actions, now);
    }
    BallPrediction& bp() { return v.cw.ball_prediction; }
};

TEST(BallPrediction, ReplaysAtMostThirtyInputs) {
    Balls b;
    b.frame(40, 0);
    EXPECT_EQ(b.bp().reached, 130u);
    const BallPoses& poses = b.bp().poses.at(9);
    EXPECT_NEAR(poses.end.position.x, 3.0f, 1e-4);
    EXPECT_NEAR(poses.before.position.x, 2.9f, 1e-4);
    EXPECT_EQ(poses.end.rotation, (schema::Quat{}));  // made valid
    b.frame(2, 0, 0b10);                              // the flip key held
    EXPECT_FLOAT_EQ(b.bp().poses.at(9).end.position.x, 2);
    b.frame(0, 0);  // nothing unconfirmed: both poses are the start
    EXPECT_EQ(b.bp().poses.at(9).before.position, b.bp().poses.at(9).end.position);
    EXPECT_EQ(b.bp().frames, 3u);

    // The view draws the ball between its two poses over the step.
    b.frame(1, 0);
    b.v.cw.step_blend = StepBlend{true, 0, 100, {}};
    const PoseFrame frame = build_pose_frame(b.v.cw, 50, 30);
    EXPECT_FLOAT_EQ(pose_of(b.v.cw, frame, 9, 0)->position.x, 0.05f);

    // Without a confirmed input nothing is predicted; the counters stay.
    b.v.cw.acked_seq.reset();
    b.frame(3, 0);
    EXPECT_TRUE(b.bp().poses.empty());
    EXPECT_FALSE(b.bp().reached);
    EXPECT_EQ(b.bp().frames, 4u);
}

TEST(BallPrediction, CorrectionsFadeAndJumpsSnap) {
    Balls b;
    b.frame(3, 0);  // reaches 103
    // The next snapshot confirms one input and puts the ball 0.5 m past where the last
    // prediction had it one step in: reached 103 again, compared start to start.
    b.v.cw.acked_seq = 101;
    b.start = 0.1f + 0.5f;
    b.frame(2, 1000);
    const auto& offset = b.bp().offsets.at(9);
    EXPECT_NEAR(offset.value.x, -0.5f, 1e-5);
    EXPECT_EQ(offset.kind, 0u);
    EXPECT_NEAR(faded(offset, 1075).x, -0.5f * 0.25f, 1e-5);
    EXPECT_EQ(b.bp().corrections, 1u);
    EXPECT_NEAR(b.bp().largest_correction, 0.5f, 1e-5);

    // A second correction 75 ms later starts from what is left of the first.
    b.start = 0.6f + 0.2f;
    b.frame(2, 1075);
    EXPECT_NEAR(b.bp().offsets.at(9).value.x, -0.125f - 0.2f, 1e-5);
    EXPECT_EQ(b.bp().corrections, 2u);

    // Tiny differences change nothing.
    b.start += 0.004f;
    b.frame(2, 1100);
    EXPECT_EQ(b.bp().corrections, 2u);

    // 2 m away: a snap, no offset.
    b.start += 2;
    b.frame(2, 1200);
    EXPECT_EQ(b.bp().snaps, 1u);
    EXPECT_EQ(b.bp().offsets.at(9).value, (schema::Vec3{}));
    EXPECT_EQ(b.bp().corrections, 2u);

    // One input further (reached 104): the new start is compared with the last end.
    b.frame(3, 1300);
    EXPECT_EQ(b.bp().corrections, 2u);  // exactly where the last prediction ended
}

}  // namespace
}  // namespace morva::client
