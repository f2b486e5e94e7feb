#pragma once
// What publishing the studio's draft would do to the adventures players saved in the live
// version: an editor's request, the fetch of the live version's bundle when the room does not
// hold it yet (one at a time; it is kept afterwards), and the answer to that editor.

#include <optional>
#include <string>

#include "dravo/dravo-server/room/room.h"

namespace dravo::server {

/// The live version as a report takes it: none while the fetch is still running; the bundle
/// (empty when there is no live version); or why it could not be fetched.
using LiveVersion = std::optional<BundleFetch>;

/// An editor's publish-impact request: answered at once from the held live version (or its
/// absence, or a fetch already running), else after a fetch of the live version.
void request_publish_impact(Room& room, net::ConnId editor);

/// Answers the editor: whether the draft pins the rpg block, its save version and, for an rpg
/// game, the sentences of `morva::agent::rpg_save_impact` against the live version (or the one
/// line saying why there are none). Nothing without a studio.
void report_publish_impact(Room& room, net::ConnId editor, const LiveVersion& live);

/// Once per tick: the live-version fetch's result, kept and reported to the editor who asked.
void take_impact_result(Room& room);

}  // namespace dravo::server
