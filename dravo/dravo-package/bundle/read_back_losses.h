#pragma once
// What a package loses on its way through its bundle: the package as loaded compared with the
// package its bundle reads back as. The bundle's layout is fixed (peers read it), so values it
// cannot carry are told, never dropped in silence.

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"

namespace dravo::package {

/// One warning per value of `loaded` that `read_back` does not hold, in package order
/// (manifest, scene, scripts, images, sounds, data folders): the path names the place
/// ("tovlen.toml: items[0].slot", "scene.json: entities[2].components.Part.size[1]") and the
/// message the value lost and what it reads back as. A value equal to the default that its
/// absence reads back as counts as kept.
Issues read_back_losses(const Package& loaded, const Package& read_back);

}  // namespace dravo::package
