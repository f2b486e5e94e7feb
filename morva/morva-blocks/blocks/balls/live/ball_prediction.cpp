#include "morva/morva-blocks/blocks/balls/live/ball_prediction.h"

#include <algorithm>
#include <cmath>

#include "morva/morva-ball/flipper.h"
#include "morva/morva-ball/solve.h"
#include "morva/morva-blocks/blocks/balls/reads/balls_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/players/spectating.h"

namespace morva::blocks {

using schema::Quat;
using schema::Vec3;
using world::World;

namespace {

bool among(std::span<const std::string> ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The rest pose of a flipper standing at `angle` with the record built from its current pose:
// turned back by the angle about its hinge axis.
RestPose recovered_rest(const FlipperRecord& current, const world::Transform& now) {
    const Quat r = hinge_turn(current, -current.bar.angle);
    const Vec3 pivot = current.bar.hinge;
    const Vec3 offset = rotation::rotate_vector(
        r, {now.position.x - pivot.x, now.position.y - pivot.y, now.position.z - pivot.z});
    const Quat rotation = rotation::rotation_compose(r, now.rotation);
    return {{pivot.x + offset.x, pivot.y + offset.y, pivot.z + offset.z},
            rotation::rotation_yaw(rotation),
            rotation};
}

FlipperControl control_of(const FlipperRecord& f, ScriptId player,
                          std::span<const std::string> actions, std::span<const std::string> held) {
    if (actions.empty() || f.action.empty() || !among(actions, f.action))
        return FlipperControl::server;
    if (f.owner) return *f.owner == player ? FlipperControl::local : FlipperControl::server;
    if (f.bar.target_angle == 0) return FlipperControl::local;
    return among(held, f.action) ? FlipperControl::local : FlipperControl::held_up;
}

}  // namespace

std::optional<ClientBallScene> client_ball_scene(const World& world, ScriptId player,
                                                 std::span<const std::string> actions,
                                                 std::span<const std::string> held) {
    ClientBallScene scene;
    for (ScriptId id : balls_holders(world, &BallsContext::flipper)) {
        const auto transform = world::transform_of(world, id);
        if (!transform) continue;
        const RestPose now{transform->position, rotation::rotation_yaw(transform->rotation),
                           transform->rotation};
        const auto current = build_flipper_record(world, id, now);
        if (!current) continue;
        if (auto record = build_flipper_record(world, id, recovered_rest(*current, *transform)))
            scene.flippers.push_back(std::move(*record));
    }
    for (const FlipperRecord& f : scene.flippers)
        scene.controls.push_back(control_of(f, player, actions, held));
    if (std::all_of(scene.controls.begin(), scene.controls.end(),
                    [](FlipperControl c) { return c == FlipperControl::server; }))
        return std::nullopt;
    std::vector<ScriptId> ids = balls_holders(world, &BallsContext::ball);
    std::sort(ids.begin(), ids.end());
    for (ScriptId id : ids) {
        if (scene.balls.size() == predicted_ball_limit) break;
        if (auto record = build_ball_record(world, id)) scene.balls.push_back(*record);
    }
    return scene;
}

void step_client_balls(ClientBallScene& scene, const World& world,
                       std::span<const std::string> held) {
    for (std::size_t i = 0; i < std::min(scene.flippers.size(), scene.controls.size()); ++i) {
        FlipperRecord& f = scene.flippers[i];
        if (scene.controls[i] == FlipperControl::local)
            f.bar.target_angle = !held.empty() && among(held, f.action) ? f.signed_swing : 0;
        else if (scene.controls[i] == FlipperControl::held_up)
            f.bar.target_angle = f.signed_swing;
    }
    std::vector<ScriptId> ball_ids, flipper_ids;
    for (const BallRecord& b : scene.balls) ball_ids.push_back(b.id);
    for (const FlipperRecord& f : scene.flippers) flipper_ids.push_back(f.id);
    BallScene built = build_ball_scene(world, ball_ids, flipper_ids);
    const float dt = built.tick_length;
    const auto near = bodies_near_balls(world, scene.balls, dt);
    const ball::BallContext context = ball_context(world, std::move(built), near);
    std::vector<ball::BallBody> bodies;
    for (const BallRecord& b : scene.balls) bodies.push_back(b.body);
    std::vector<ball::FlipperBar> bars;
    for (const FlipperRecord& f : scene.flippers) bars.push_back(f.bar);
    const auto outcomes = ball::solve_balls(bodies, bars, context, dt);
    for (std::size_t i = 0; i < std::min(outcomes.size(), scene.balls.size()); ++i) {
        ball::BallBody& body = scene.balls[i].body;
        body.rotation = outcomes[i].state.rotation;
        body.position = outcomes[i].state.position;
        body.velocity = outcomes[i].state.velocity;
        body.spin = outcomes[i].state.spin;
    }
    for (FlipperRecord& f : scene.flippers)
        f.bar.angle = ball::step_flipper_angle(f.bar.angle, f.bar.target_angle, f.bar.speed, dt);
}

std::vector<PredictedPose> predicted_ball_poses(const ClientBallScene& scene) {
    std::vector<PredictedPose> out;
    for (const BallRecord& b : scene.balls) out.push_back({b.id, b.body.position, b.body.rotation});
    for (const FlipperRecord& f : scene.flippers) {
        const auto [position, rotation] = flipper_pose(f, f.bar.angle);
        out.push_back({f.id, position, rotation});
    }
    return out;
}

}  // namespace morva::blocks
