/*
 * Turns one document op into a committed session change and the update that reports it. A new edit
 * and an undo or redo step take the same path: apply to a copy of the document, mirror into the
 * world, note in the history, then `commit_edit`. Each stage that can refuse comes before the
 * first change to the session's document or version, so a refusal needs no rollback of them. Ops
 * of a restart kind skip the mirror and reach the world through a restart or a live map patch.
 */
#include "dravo/dravo-studio/session/requests/commit.h"

#include <fmt/format.h>

#include "dravo/dravo-studio/doc/op_json.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "morva/morva-studio/world_mirror.h"

namespace dravo::studio {
namespace {

namespace answer = net::studio_answer;

// Visitor with one overload for each op kind. `std::visit` needs a match for every alternative of
// the variant, so a new op kind doesn't compile until it has its text here.
struct Describe {
    std::string operator()(const op::AddEntity& o) const {
        return fmt::format("add {}", o.entity.id);
    }
    std::string operator()(const op::RemoveEntity& o) const {
        return fmt::format("remove {}", o.id);
    }
    std::string operator()(const op::SetField& o) const {
        // An empty `value` means that the field goes back to its default, hence "reset": "reset
        // crate Transform.position".
        return fmt::format("{} {} {}.{}", o.value ? "set" : "reset", o.id, o.component, o.field);
    }
    std::string operator()(const op::AddComponent& o) const {
        return fmt::format("add {} to {}", o.component, o.id);
    }
    std::string operator()(const op::RemoveComponent& o) const {
        return fmt::format("remove {} from {}", o.component, o.id);
    }
    std::string operator()(const op::Rename& o) const {
        return fmt::format("rename {} to {}", o.id, o.new_id);
    }
    std::string operator()(const op::SetFolder& o) const {
        if (!o.folder) return fmt::format("move {} out of its folder", o.id);
        return fmt::format("move {} to folder {}", o.id, *o.folder);
    }
    std::string operator()(const op::SetBlockSetting& o) const {
        return fmt::format("set {}.{}", o.block, o.setting);
    }
    std::string operator()(const op::PinBlock& o) const {
        return fmt::format("pin {}", o.pin.name);
    }
    std::string operator()(const op::UnpinBlock& o) const {
        return fmt::format("unpin {}", o.block);
    }
    std::string operator()(const op::SetScript& o) const {
        return fmt::format("{}script {}", o.source ? "" : "delete ", o.path);
    }
    std::string operator()(const op::SetManifest& o) const {
        return fmt::format("set manifest {}", o.field);
    }
    std::string operator()(const op::SetTables& o) const {
        std::string names;
        for (const auto& [name, rows] : o.tables) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        return fmt::format("set tables {}", names);
    }
    std::string operator()(const op::SetMap& o) const {
        return fmt::format("{}map {}", o.map ? "" : "delete ", o.id);
    }
};

bool is_restart_op(const StudioOp& op) { return is_restart_kind(op_kind(op)); }

}  // namespace

std::string op_description(const StudioOp& op) { return std::visit(Describe{}, op); }

StudioUpdate rejected(std::uint32_t seq, std::string reason) {
    return StudioUpdate{{}, answer::Rejected{seq, std::move(reason)}, false};
}

StudioUpdate apply_op_request(StudioSession& session, std::uint32_t seq, const StudioOp& op,
                              morva::world::World& world, Instant now) {
    // Yields a new document beside the current one, so both refusals below can return with
    // `session.doc` unchanged.
    auto applied = morva::studio::apply_op(session.doc, op, session.edit_context);
    if (!applied) return rejected(seq, morva::studio::issue_text(applied.error()));
    // The op as applied is used from here on, not the one requested, since applying can alter it,
    // for example by clamping a value.
    if (!is_restart_op(applied->op)) {
        if (auto mirrored =
                morva::studio::apply_op_to_world(world, applied->op, session.live_index);
            !mirrored) {
            return rejected(seq, std::move(mirrored.error()));
        }
    }
    // Recorded only after the world agreed, and before the commit, which moves `*applied` away.
    morva::studio::record_op(session.history, *applied);
    return commit_edit(session, seq, std::move(*applied), "", now);
}

StudioUpdate commit_edit(StudioSession& session, std::uint32_t seq, morva::studio::AppliedEdit edit,
                         std::string_view prefix, Instant now) {
    // Moves only the document out of `edit`; `edit.op` stays whole for the lines below.
    session.doc = std::move(edit.doc);
    ++session.version;
    if (std::holds_alternative<op::SetScript>(edit.op)) session.scripts_changed = true;
    auto patch = morva::studio::live_patch_of_op(edit.op);
    // A restart kind with a live patch needs no restart. Setting a map yields a patch, which is
    // queued; deleting one yields none, so the restart is asked for.
    const bool restart = is_restart_op(edit.op) && !patch;
    if (patch) session.map_patches.push_back(std::move(*patch));
    schedule_save(session, now);
    StudioUpdate update;
    update.lines.push_back(fmt::format("studio: {}{}", prefix, op_description(edit.op)));
    // Reads the version after it was raised, so the first commit of a session answers with version
    // 1.
    update.answer = answer::Applied{seq, session.version, {op_to_json(edit.op)}};
    update.restart = restart;
    return update;
}

StudioUpdate undo_or_redo(StudioSession& session, std::uint32_t seq, bool undo,
                          morva::world::World& world, Instant now) {
    const std::string_view word = undo ? "undo" : "redo";
    // Takes the entry off its stack. It returns to the history only through `keep_undone` or
    // `keep_redone` below, so a refused step is lost and the next request reaches the entry
    // beneath it.
    auto entry = undo ? morva::studio::take_undo(session.history)
                      : morva::studio::take_redo(session.history);
    if (!entry) return rejected(seq, fmt::format("nothing to {}", word));
    // Undo applies the stored inverse and redo the op itself, both against the document as it is
    // now, which may have changed since the entry was recorded.
    auto applied = morva::studio::apply_op(session.doc, undo ? entry->inverse : entry->op,
                                           session.edit_context);
    if (!applied) {
        return rejected(seq, fmt::format("{} no longer applies: {}", word,
                                         morva::studio::issue_text(applied.error())));
    }
    // The world takes the step before it counts, so that document and world never part.
    if (!is_restart_op(applied->op)) {
        if (auto mirrored =
                morva::studio::apply_op_to_world(world, applied->op, session.live_index);
            !mirrored) {
            return rejected(seq, fmt::format("{} no longer applies: {}", word, mirrored.error()));
        }
    }
    // Moves the step to the opposite side, so that an undone step can be redone and a redone one
    // undone.
    if (undo) {
        morva::studio::keep_undone(session.history, *applied);
    } else {
        morva::studio::keep_redone(session.history, *applied);
    }
    // The temporary prefix string lives until the call returns, so the `string_view` parameter
    // stays valid throughout the commit.
    return commit_edit(session, seq, std::move(*applied), fmt::format("{}: ", word), now);
}

}  // namespace dravo::studio
