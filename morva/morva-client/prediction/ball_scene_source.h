#pragma once
// The ball scene source of a client session: the balls block's prediction of the mirror world
// (its scene, one predicted tick, its poses) behind the session's `ClientBallScene`.

#include "morva/morva-client/prediction/ball_predict.h"

namespace morva::client {

/// Gathers the balls block's scene for the local player; none when it has nothing to drive.
BallSceneSource ball_scene_source();

}  // namespace morva::client
