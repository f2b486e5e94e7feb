#include "morva/morva-studio/history.h"

namespace morva::studio {

void push_undo(EditHistory& history, HistoryEntry entry) {
    history.undo.push_back(std::move(entry));
    if (history.undo.size() > undo_limit) history.undo.pop_front();
}

void record_op(EditHistory& history, const AppliedEdit& edit) {
    push_undo(history, HistoryEntry{edit.op, edit.inverse});
    history.redo.clear();
}

StepResult undo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema) {
    if (history.undo.empty()) return NothingToDo{};
    HistoryEntry entry = std::move(history.undo.back());
    history.undo.pop_back();
    auto applied = apply_op(doc, entry.inverse, schema);
    if (!applied) return std::move(applied.error());
    history.redo.push_back(HistoryEntry{applied->inverse, applied->op});
    return std::move(*applied);
}

StepResult redo_step(EditHistory& history, const StudioDoc& doc, const EditSchema& schema) {
    if (history.redo.empty()) return NothingToDo{};
    HistoryEntry entry = std::move(history.redo.back());
    history.redo.pop_back();
    auto applied = apply_op(doc, entry.op, schema);
    if (!applied) return std::move(applied.error());
    push_undo(history, HistoryEntry{applied->op, applied->inverse});
    return std::move(*applied);
}

void clear_history(EditHistory& history) {
    history.undo.clear();
    history.redo.clear();
}

}  // namespace morva::studio
