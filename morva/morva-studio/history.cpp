/*
 * Moves edits between a capped undo queue and a redo stack. A step takes the newest entry off
 * first, runs it through `apply_op` and fills the opposite stack only on success. What it pushes
 * there is built from the edit as just applied, not from the entry it took.
 */
#include "morva/morva-studio/history.h"

namespace morva::studio {

void push_undo(EditHistory& history, HistoryEntry entry) {
    history.undo.push_back(std::move(entry));
    // One push adds one entry, so dropping one is enough: the 201st push drops the first.
    if (history.undo.size() > undo_limit) history.undo.pop_front();
}

void record_op(EditHistory& history, const AppliedEdit& edit) {
    push_undo(history, HistoryEntry{edit.op, edit.inverse});
    history.redo.clear();
}

std::optional<HistoryEntry> take_undo(EditHistory& history) {
    if (history.undo.empty()) return std::nullopt;
    HistoryEntry entry = std::move(history.undo.back());
    history.undo.pop_back();
    return entry;
}

std::optional<HistoryEntry> take_redo(EditHistory& history) {
    if (history.redo.empty()) return std::nullopt;
    HistoryEntry entry = std::move(history.redo.back());
    history.redo.pop_back();
    return entry;
}

void keep_undone(EditHistory& history, const AppliedEdit& undone) {
    // The roles swap: the undo applied the inverse, so that edit's own inverse is what redo must
    // apply.
    history.redo.push_back(HistoryEntry{undone.inverse, undone.op});
}

void keep_redone(EditHistory& history, const AppliedEdit& redone) {
    // `record_op` would empty the redo stack here and lose the steps still to be redone.
    push_undo(history, HistoryEntry{redone.op, redone.inverse});
}

StepResult undo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema) {
    auto entry = take_undo(history);
    if (!entry) return NothingToDo{};
    auto applied = apply_op(doc, entry->inverse, schema);
    if (!applied) return std::move(applied.error());
    keep_undone(history, *applied);
    return std::move(*applied);
}

StepResult redo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema) {
    auto entry = take_redo(history);
    if (!entry) return NothingToDo{};
    auto applied = apply_op(doc, entry->op, schema);
    if (!applied) return std::move(applied.error());
    keep_redone(history, *applied);
    return std::move(*applied);
}

void clear_history(EditHistory& history) {
    history.undo.clear();
    history.redo.clear();
}

}  // namespace morva::studio
