/*
 * Adapts the balls block's scene to the ClientBallScene interface, so that predict_balls can step
 * it and read its poses without knowing the block.
 */
#include "morva/morva-client/prediction/ball_scene_source.h"

#include "morva/morva-blocks/blocks/balls/live/ball_prediction.h"

namespace morva::client {

namespace {

class BlockBallScene : public ClientBallScene {
  public:
    // The adapter owns the scene by value, so stepping it changes this copy.
    explicit BlockBallScene(blocks::ClientBallScene scene) : scene_(std::move(scene)) {}

    std::vector<BallSolverBody> bodies() const override {
        std::vector<BallSolverBody> out;
        // The block's order is passed on unchanged, since predict_balls pairs bodies by index.
        for (const blocks::PredictedPose& p : blocks::predicted_ball_poses(scene_))
            out.push_back({p.id, p.position, p.rotation});
        return out;
    }

    void step(const world::World& world, std::span<const std::string> held) override {
        blocks::step_client_balls(scene_, world, held);
    }

  private:
    blocks::ClientBallScene scene_;
};

}  // namespace

BallSceneSource ball_scene_source() {
    return [](const world::World& world, world::ScriptId player,
              std::span<const std::string> actions,
              std::span<const std::string> held) -> std::unique_ptr<ClientBallScene> {
        auto scene = blocks::client_ball_scene(world, player, actions, held);
        // A null scene makes predict_balls drop its poses and offsets for that frame.
        if (!scene) return nullptr;
        return std::make_unique<BlockBallScene>(std::move(*scene));
    };
}

}  // namespace morva::client
