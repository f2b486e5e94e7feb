#pragma once
// EditHistory: the one undo queue and redo stack of a studio, shared by every editor and the
// MCP thread. Each entry is an edit as applied with its inverse; undo applies the inverse to
// the current document and redo the edit again, both through `apply_op`, so a step that other
// edits made impossible is refused like a new edit (and its entry is gone).

#include <cstddef>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

#include "morva/morva-studio/apply_op.h"

namespace morva::studio {

/// Undo entries kept; a further push drops the oldest.
inline constexpr std::size_t undo_limit = 200;

/// An edit and the edit that undoes it.
struct HistoryEntry {
    StudioOp op;
    StudioOp inverse;
};

struct EditHistory {
    /// Oldest first.
    std::deque<HistoryEntry> undo;
    /// Newest last.
    std::vector<HistoryEntry> redo;
};

/// The stack a step looked at was empty.
struct NothingToDo {};

/// What an undo or redo step gives.
using StepResult = std::variant<NothingToDo, Issue, AppliedEdit>;

/// Appends an entry to the undo queue, dropping the oldest past `undo_limit`.
void push_undo(EditHistory& history, HistoryEntry entry);

/// Records an accepted edit: its entry goes on the undo queue and the redo stack empties.
void record_op(EditHistory& history, const AppliedEdit& edit);

/// Takes the newest undo entry and applies its inverse; on success the redo stack gets the
/// entry that applies the change again.
StepResult undo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema);

/// Takes the newest redo entry and applies it; on success the entry goes back on the undo
/// queue, and the redo stack keeps the rest.
StepResult redo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema);

/// The newest undo (redo) entry, taken off its stack; none when the stack is empty. With
/// `keep_undone` (`keep_redone`) these are the two halves of a step, for callers that check
/// more than `apply_op` before the step counts.
std::optional<HistoryEntry> take_undo(EditHistory& history);
std::optional<HistoryEntry> take_redo(EditHistory& history);
/// Pushes the redo entry of an applied undo: the edit that applies the change again.
void keep_undone(EditHistory& history, const AppliedEdit& undone);
/// Pushes an applied redo back on the undo queue (the redo stack keeps the rest).
void keep_redone(EditHistory& history, const AppliedEdit& redone);

/// Empties both stacks.
void clear_history(EditHistory& history);

}  // namespace morva::studio
