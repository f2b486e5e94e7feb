#pragma once
// Reading the parsed `scene.json` into scene entities: the root is an object whose only key is
// `entities`, a list of objects with `id`, an optional `folder` and `components`.

#include <expected>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// The scene's entities in list order, or every problem found; an entry with a problem is
/// left out, but positions in paths count every entry.
std::expected<std::vector<SceneEntity>, Issues> read_scene(DataValue scene);

}  // namespace dravo::package
