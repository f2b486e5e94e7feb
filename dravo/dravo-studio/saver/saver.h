#pragma once
// The debounced saver: each commit pushes the save 300 ms into the future; once due, the room's
// tick writes what differs from what the saver last wrote (the scene always, the manifest when
// it changed, changed and removed scripts, changed and removed tile maps). A failed save is
// retried every second. Editors see the state ("saved", "saving", "not saved: {}") whenever it
// changes. Callers that need the folder at once force a save (`save_now`).

#include <chrono>
#include <optional>

#include "dravo/dravo-studio/session/session.h"

namespace dravo::studio {

/// The quiet time after the last commit before the folder is written.
inline constexpr std::chrono::milliseconds save_delay{300};
/// The wait before a failed save is tried again.
inline constexpr std::chrono::seconds save_retry_delay{1};

/// A commit's part: the save is due `save_delay` from now and the state is saving.
void schedule_save(StudioSession& session, Instant now);

/// Writes the folder when the save is due; gives the saver's state afterwards. A successful
/// save makes the written document `saved_doc`.
SaveState run_saver(StudioSession& session, Instant now);

/// Tells the editors a change of the state (`Save`; a failure also as a console line);
/// none when it is what they were last told.
std::optional<StudioUpdate> report_save_state(StudioSession& session, SaveState state);

/// The room tick's saver step: `run_saver`, then `report_save_state`.
std::optional<StudioUpdate> tick_saver(StudioSession& session, Instant now);

/// Saves at once (whatever waits, and the scene in any case), then reports.
std::optional<StudioUpdate> save_now(StudioSession& session, Instant now);

}  // namespace dravo::studio
