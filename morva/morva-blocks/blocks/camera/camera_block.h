#pragma once
// The camera block: how a game's camera behaves (read by the client) and the per-player camera
// mode the server may choose.

#include <string_view>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/values/data_value.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The camera descriptor, built anew at each call.
BlockDescriptor declare_camera_block();

/// The camera block's `CameraMode` component: one enum field `mode` ("default",
/// "third_person", "first_person", "shoulder", "top_down", "fixed", "side_scroller", "flat"),
/// default "default", replicated, kept in the entity's bag; built anew at each call.
BlockComponent declare_camera_mode_kind();

/// The camera block's rewrite: a `bounds` table with `min` and `max` reads as the list [min, max].
void camera_settings_rewrite(dravo::package::DataMap& settings, std::string_view settings_path,
                             dravo::package::Issues& problems);

}  // namespace morva::blocks
