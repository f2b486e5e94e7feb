#pragma once
// One road for every edit of the studio document: the edit is applied to a copy of the
// document, mirrored into the running world (unless it is of a restart kind), recorded in the
// shared history and committed. The commit makes the new document current, raises the
// version, starts the saver's 300 ms wait, queues a live map patch or asks for a restart, and
// answers `Applied` with the op as applied and one console line "studio: {prefix}{what}".
// Undo and redo go through the same commit, after the world took their edit.

#include <cstdint>
#include <string>
#include <string_view>

#include "dravo/dravo-studio/doc/ops.h"
#include "dravo/dravo-studio/session/session.h"
#include "morva/morva-studio/apply_op.h"

namespace dravo::studio {

/// An editor's or the worker's edit: applied, mirrored, recorded and committed, or refused
/// with `Rejected` (seq, the refusal) leaving everything as it was.
StudioUpdate apply_op_request(StudioSession& session, std::uint32_t seq, const StudioOp& op,
                              morva::world::World& world, Instant now);

/// Commits an applied edit; `prefix` is empty for an edit, "undo: " or "redo: " for a step.
StudioUpdate commit_edit(StudioSession& session, std::uint32_t seq, morva::studio::AppliedEdit edit,
                         std::string_view prefix, Instant now);

/// An undo (`undo` true) or a redo. "nothing to {}" on an empty stack; "{} no longer applies:
/// {}" when the document or the world refuses the step, whose entry is then gone.
StudioUpdate undo_or_redo(StudioSession& session, std::uint32_t seq, bool undo,
                          morva::world::World& world, Instant now);

/// What an op does, as the console tells it ("set a Transform.position", "add Health to a").
std::string op_description(const StudioOp& op);

/// `Rejected` with the sequence number and the reason, nothing else.
StudioUpdate rejected(std::uint32_t seq, std::string reason);

}  // namespace dravo::studio
